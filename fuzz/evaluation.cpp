// The evaluation of a loaded scan file: its peaks in any order or in one, on a crystal the
// file's size picks, known or not, with and without dead time, and the transmission of a copy
// with every other reading halved against it. Whatever the file holds, the evaluation
// refuses it by name or gives finite figures inside the scan's span.
#include "analysis/Evaluation.h"

#include "scan/ScanFile.h"
#include "tests/support/EvaluationChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace kavro;
using kavro::test::unsoundFigures;

namespace {
void require(const std::string& fault) {
    if (!fault.empty()) {
        std::fprintf(stderr, "evaluation: %s\n", fault.c_str());
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = parseScanFile({data, size});
    if (!read.record)
        return 0;
    analysis::Spectrum open;
    try {
        open = analysis::spectrumOf(*read.record);
        analysis::Options options;
        const auto crystals = analysis::crystals();
        options.spacingPm = crystals[size % crystals.size()].spacingPm;
        options.deadTimeS = size % 3 == 0 ? 100e-6 : 0.0;
        options.unknownCrystal = size % 5 == 0;
        // Every order tried, and one order asked for.
        for (int order : {0, int(size % 3) + 1}) {
            options.order = order;
            require(unsoundFigures(analysis::evaluate(open, options), open));
        }
        analysis::Spectrum filtered = open;
        for (std::size_t i = 0; i < filtered.rateCps.size(); i += 2)
            filtered.rateCps[i] /= 2;
        require(unsoundFigures(analysis::transmissionOf(open, filtered, options), open));
        require(unsoundFigures(analysis::transmissionOf(filtered, open, options), filtered));
    } catch (const analysis::NotAMeasurement&) {
        // Refused by name: what the evaluation owes a file that is no measurement.
    }
    return 0;
}
