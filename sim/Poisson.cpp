#include "sim/Poisson.h"

#include <cmath>

namespace kavro {

double uniformSample(std::mt19937_64& rng) {
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

namespace {

// Inversion by sequential search; fine while exp(-mean) is far from underflow.
std::int64_t smallMeanSample(std::mt19937_64& rng, double mean) {
    double p = std::exp(-mean);
    double cumulative = p;
    const double u = uniformSample(rng);
    std::int64_t k = 0;
    while (u > cumulative && p > 0.0) {
        ++k;
        p *= mean / static_cast<double>(k);
        cumulative += p;
    }
    return k;
}

// Hörmann's transformed rejection with squeeze (PTRS), for larger means.
std::int64_t largeMeanSample(std::mt19937_64& rng, double mean) {
    const double root = std::sqrt(mean);
    const double logMean = std::log(mean);
    const double b = 0.931 + 2.53 * root;
    const double a = -0.059 + 0.02483 * b;
    const double invAlpha = 1.1239 + 1.1328 / (b - 3.4);
    const double vr = 0.9277 - 3.6224 / (b - 2.0);
    for (;;) {
        const double u = uniformSample(rng) - 0.5;
        const double v = uniformSample(rng);
        const double us = 0.5 - std::fabs(u);
        const double k = std::floor((2.0 * a / us + b) * u + mean + 0.43);
        if (us >= 0.07 && v <= vr)
            return static_cast<std::int64_t>(k);
        if (k < 0.0 || (us < 0.013 && v > us))
            continue;
        if (std::log(v) + std::log(invAlpha) - std::log(a / (us * us) + b) <=
            -mean + k * logMean - std::lgamma(k + 1.0))
            return static_cast<std::int64_t>(k);
    }
}

} // namespace

std::int64_t poissonSample(std::mt19937_64& rng, double mean) {
    if (!(mean > 0.0))
        return 0;
    return mean < 10.0 ? smallMeanSample(rng, mean) : largeMeanSample(rng, mean);
}

} // namespace kavro
