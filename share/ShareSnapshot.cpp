#include "share/ShareSnapshot.h"

#include "analysis/Evaluation.h"
#include "scalar/ScalarChartData.h"
#include "scan/ScanExport.h"
#include "scan/ScanFile.h"

namespace kavro {

ShareSnapshot::Phase phaseOf(const ShareSnapshot& s) {
    using Phase = ShareSnapshot::Phase;
    if (s.running)
        return s.mode == ShareSnapshot::Mode::scan ? Phase::scanning : Phase::measuring;
    const bool measured = s.mode == ShareSnapshot::Mode::scan
                              ? s.current.record && !exportedRows(*s.current.record).empty()
                              : !s.scalar.empty();
    return measured ? Phase::finished : Phase::waiting;
}

std::size_t varyingVariable(const ScalarTable& table) {
    const auto& rows = table.rows();
    for (std::size_t v = 0; v < independentVariables.size(); ++v) {
        const std::size_t column = independentVariables[v].column;
        for (std::size_t r = 3; r < rows.size(); ++r)
            if (rows[r][column] != rows[2][column])
                return v;
    }
    return 0;
}

std::shared_ptr<const trecdata> copyForSharing(const trecdata& record) {
    ScanReadResult copy = parseScanFile(encodeScanFile(record));
    if (copy.record)
        copy.record->fileName = record.fileName;
    return std::shared_ptr<const trecdata>(std::move(copy.record));
}

std::vector<SharedPeak> peaksForSharing(const trecdata& record, double crystalSpacingPm) {
    const analysis::Spectrum spectrum = analysis::spectrumOf(record);
    if (spectrum.armAngleDeg.size() < 10)
        return {};
    analysis::Options options;
    options.spacingPm = crystalSpacingPm;
    std::vector<SharedPeak> peaks;
    for (const analysis::Peak& peak : analysis::evaluate(spectrum, options).peaks)
        peaks.push_back({peak.centreDeg, peak.heightCps, peak.line ? peak.line->label() : ""});
    return peaks;
}

} // namespace kavro
