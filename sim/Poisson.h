#pragma once

#include <cstdint>
#include <random>

namespace kavro {

// A Poisson-distributed count of the given mean. Written out here rather than taken from
// std::poisson_distribution so that a seed gives the same counts with every standard library.
std::int64_t poissonSample(std::mt19937_64& rng, double mean);

// Uniform in [0, 1) from the top 53 bits of one draw.
double uniformSample(std::mt19937_64& rng);

} // namespace kavro
