#include "scan/ScanExport.h"

#include "core/Rounding.h"

namespace kavro {

std::vector<ExportRow> exportedRows(const trecdata& record) {
    // A live record takes its step from the apparatus's settings; a step of 0 there must
    // not divide by zero here.
    const std::int32_t step = record.angularStep != 0 ? record.angularStep : 1;
    std::vector<ExportRow> rows;
    for (std::int32_t i = 0; i < sampleCount; ++i) {
        const std::int32_t p = record.positionOf(i);
        if (record.isMeasured(p) && modTrunc(p, step) == 0)
            rows.push_back({p / 20.0, record.averageAt(p)});
    }
    return rows;
}

} // namespace kavro
