/*
 * Evaluates each scan on its own, settles which two form the open and filtered pair, and then
 * derives the transmission and Moseley's law from them as the request asks. Each stage leaves its
 * part of the result empty when it cannot run, and the later ones depend on the earlier: without a
 * pair, or with a refused scan in it, neither of the two is worked out. Warnings about the
 * filters' records do not stop the evaluation.
 */
#include "analysis/ScanSet.h"

#include <algorithm>

namespace kavro::analysis {

namespace {

bool recordsFilter(const NamedScan& scan) {
    return !scan.spectrum.filter.empty();
}

// A file loaded twice, or the same readings under another name, is one scan.
bool sameScan(const NamedScan& a, const NamedScan& b) {
    // An equal name is enough, whatever the readings. Unnamed scans are never matched by name,
    // only by exactly equal angles, rates and filter.
    return (!a.name.empty() && a.name == b.name) ||
           (a.spectrum.armAngleDeg == b.spectrum.armAngleDeg &&
            a.spectrum.rateCps == b.spectrum.rateCps && a.spectrum.filter == b.spectrum.filter);
}

// Both warnings can come from one pair, as when the operator has chosen the two scans the wrong
// way round. The indices must already be known to lie within the set.
void checkPair(std::span<const NamedScan> scans, const ScanPair& pair,
               std::vector<PairWarning>& warnings) {
    if (recordsFilter(scans[pair.open]))
        warnings.push_back({PairWarning::Kind::openRecordsFilter, pair.open});
    if (!recordsFilter(scans[pair.filtered]))
        warnings.push_back({PairWarning::Kind::filteredRecordsNone, pair.filtered});
}

} // namespace

std::string filterDescription(const Spectrum& spectrum) {
    return spectrum.filter.empty() ? "without filter" : spectrum.filter + " filter";
}

std::string warningText(const PairWarning& warning, std::span<const NamedScan> scans) {
    using Kind = PairWarning::Kind;
    // Answered before the scan is looked up, because this kind is about the whole set and its
    // index means nothing.
    if (warning.kind == Kind::noScanWithoutFilter)
        return "every scan records a filter: there is no scan without filter to divide by";
    const NamedScan& scan = scans[warning.scan];
    if (warning.kind == Kind::openRecordsFilter)
        return scan.name + " is taken as the scan without filter, but it records a " +
               filterDescription(scan.spectrum);
    return scan.name + " is taken as the scan with filter, but it records none";
}

std::optional<ScanPair> transmissionPair(std::span<const NamedScan> scans) {
    if (scans.size() < 2)
        return std::nullopt;
    const auto open = std::ranges::find_if_not(scans, recordsFilter);
    const auto filtered = std::ranges::find_if(scans, recordsFilter);
    if (open == scans.end())
        return std::nullopt;
    // No scan records a filter, so the order given decides; checkPair will then warn that the
    // second scan records none.
    if (filtered == scans.end())
        return ScanPair{0, 1};
    return ScanPair{std::size_t(open - scans.begin()), std::size_t(filtered - scans.begin())};
}

ScanSetEvaluation evaluateScans(std::span<const NamedScan> scans, const ScanSetRequest& request) {
    ScanSetEvaluation out;
    for (const NamedScan& scan : scans) {
        // Both slots are added before the evaluation can throw, so index i means the same scan in
        // evaluations, refusals and scans even after a refusal.
        out.evaluations.emplace_back();
        out.refusals.emplace_back();
        try {
            out.evaluations.back() = evaluate(scan.spectrum, request.options);
        } catch (const NotAMeasurement& refusal) {
            out.refusals.back() = refusal.what();
        }
    }
    if (!request.transmission && !request.moseley)
        return out;
    // A chosen pair that points outside the set or names one scan twice is passed over without a
    // warning, and the rule's pair is taken instead.
    const bool chosen = request.chosenPair && request.chosenPair->open < scans.size() &&
                        request.chosenPair->filtered < scans.size() &&
                        request.chosenPair->open != request.chosenPair->filtered;
    out.pair = chosen ? request.chosenPair : transmissionPair(scans);
    if (!out.pair) {
        // With two scans or more the rule finds no pair only when every one records a filter; with
        // fewer there is nothing to warn about.
        if (scans.size() >= 2)
            out.warnings.push_back({PairWarning::Kind::noScanWithoutFilter});
        return out;
    }
    checkPair(scans, *out.pair, out.warnings);
    const NamedScan& open = scans[out.pair->open];
    const NamedScan& filtered = scans[out.pair->filtered];
    // A scan the evaluation refused has no transmission either; its refusal says why.
    if (!out.refusals[out.pair->open].empty() || !out.refusals[out.pair->filtered].empty())
        return out;
    if (request.transmission) {
        out.transmission = transmissionOf(open.spectrum, filtered.spectrum, request.options);
        // One entry per peak in the evaluation's order, empty where transmissionOfPeak gives no
        // ratio, so a peak and its transmission share an index.
        for (const Peak& peak : out.evaluations[out.pair->open].peaks)
            out.transmissionAtPeaks.push_back(
                transmissionOfPeak(open.spectrum, filtered.spectrum, peak));
    }
    if (request.moseley) {
        // Points into the caller's scans and keeps the first of any duplicates. For an open scan,
        // Ni, the same Ni again and Cu it ends up with Ni and Cu, which is enough. A scan without
        // a recorded filter is left out even if it is the pair's filtered one.
        std::vector<const NamedScan*> distinct;
        for (std::size_t i = 0; i < scans.size(); ++i)
            if (i != out.pair->open && recordsFilter(scans[i]) && out.refusals[i].empty() &&
                std::ranges::none_of(distinct,
                                     [&](const NamedScan* s) { return sameScan(*s, scans[i]); }))
                distinct.push_back(&scans[i]);
        if (distinct.size() >= 2) {
            // Filled side by side, so that a name and its spectrum have the same index.
            std::vector<Spectrum> spectra;
            std::vector<std::string> names;
            for (const NamedScan* s : distinct) {
                spectra.push_back(s->spectrum);
                names.push_back(s->name);
            }
            out.moseley = moseleyOf(open.spectrum, spectra, names, request.options);
        }
    }
    return out;
}

} // namespace kavro::analysis
