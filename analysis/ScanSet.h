#pragma once

// The whole evaluation of a set of scans: each scan's peaks, the transmission of the pair
// the records' filters make, its edge, and Moseley's law from every filtered scan. The
// evaluation window, `kavro-cli analyse` and the Python module call this one function, so
// on the same files they cannot disagree.

#include "analysis/Evaluation.h"
#include "analysis/Moseley.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kavro::analysis {

struct NamedScan {
    std::string name; // the file's name as the caller shows it
    Spectrum spectrum;
};

// The open and the filtered scan, as indices into the set.
struct ScanPair {
    std::size_t open = 0;
    std::size_t filtered = 0;
    bool operator==(const ScanPair&) const = default;
};

// The one rule for the pair: the open scan is the first that records no filter, the
// filtered one the first that records one. Where no scan records a filter, the first two in
// the order given; where every scan records one, none (there is no open beam to divide by).
// Empty for fewer than two scans.
std::optional<ScanPair> transmissionPair(std::span<const NamedScan> scans);

struct ScanSetRequest {
    Options options;
    bool transmission = true; // the pair's transmission and edge
    bool moseley = true;      // Moseley's law, where two filtered scans at least are given
    // A pair the operator chose in place of the rule's; checked by the same rule.
    std::optional<ScanPair> chosenPair;
};

// What the records' filters say against the pair taken.
struct PairWarning {
    enum class Kind {
        openRecordsFilter,   // the scan taken without filter records one
        filteredRecordsNone, // the scan taken with filter records none
        noScanWithoutFilter, // every scan records a filter: no pair, no transmission
    };
    Kind kind;
    std::size_t scan = 0; // the scan it is about; 0 for noScanWithoutFilter
    bool operator==(const PairWarning&) const = default;
};
// "ni.rtg is taken as the scan without filter, but it records a Ni filter"
std::string warningText(const PairWarning& warning, std::span<const NamedScan> scans);

struct ScanSetEvaluation {
    std::vector<Evaluation> evaluations; // one per scan, in the order given
    std::vector<std::string> refusals;   // one per scan: why it is no measurement, or empty
    std::optional<ScanPair> pair;
    std::optional<Transmission> transmission;
    std::vector<std::optional<Ratio>> transmissionAtPeaks; // one per peak of the open scan
    // Each filtered scan counted once (a file loaded twice is one), against the open scan.
    std::optional<Moseley> moseley;
    std::vector<PairWarning> warnings;
};

ScanSetEvaluation evaluateScans(std::span<const NamedScan> scans, const ScanSetRequest& request);

// "without filter" or "Ni filter": what the record says of a scan's filter.
std::string filterDescription(const Spectrum& spectrum);

} // namespace kavro::analysis
