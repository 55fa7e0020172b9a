#pragma once

// The counter's dead time from counting rate against tube current: the true rate grows
// with the current, n = a I, the counted rate falls behind it, m = n / (1 + n tau) for a
// counter that is dead for tau after each count it takes (non-paralysable), or
// m = n e^(-n tau) for one that every photon makes dead again (paralysable).

#include "analysis/Evaluation.h"
#include "analysis/ScalarSeries.h"

#include <span>
#include <string>

namespace kavro::analysis {

struct DeadTimeModelFit {
    DeadTimeModel model = DeadTimeModel::nonParalysable;
    double deadTimeUs = 0.0;
    double deadTimeUncertaintyUs = 0.0;
    double cpsPerUa = 0.0; // a
    double cpsPerUaUncertainty = 0.0;
    double chiSquare = 0.0;
    int degreesOfFreedom = 0;
};

struct DeadTimeFit {
    DeadTimeModelFit nonParalysable, paralysable;
    DeadTimeModel better = DeadTimeModel::nonParalysable; // the lower chi^2
    // How far the highest row's rate falls below a I, in per cent (non-paralysable model).
    double highestRowBelowLinearPercent = 0.0;
    double highestCurrentUa = 0.0;
    const DeadTimeModelFit& of(DeadTimeModel model) const {
        return model == DeadTimeModel::paralysable ? paralysable : nonParalysable;
    }
};

// Throws NotAMeasurement: fewer than 4 rows or 3 currents, mixed radiators, filters or
// positions, a current of zero or below, rates that do not grow with the current.
DeadTimeFit fitDeadTime(std::span<const ScalarRow> rows, const SeriesOptions& options);

// "τ = 98 ± 7 µs (non-paralysable; paralysable: 91 ± 6 µs); at 1000 µA the rate is 21 %
// below linear"
std::string deadTimeText(const DeadTimeFit& fit, char decimalSeparator);

} // namespace kavro::analysis
