#include "scan/ScanExport.h"

#include "core/Rounding.h"

namespace kavro {

std::vector<ExportRow> exportedRows(const trecdata& record) {
    std::vector<ExportRow> rows;
    for (std::int32_t i = 0; i < sampleCount; ++i) {
        const std::int32_t p = record.positionOf(i);
        if (record.isMeasured(p) && modTrunc(p, record.angularStep) == 0)
            rows.push_back({p / 20.0, record.averageAt(p)});
    }
    return rows;
}

} // namespace kavro
