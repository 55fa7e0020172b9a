// The scan-file reader, and what a loaded record is used for next: the views, regions and
// readings a window draws, the text export, and a save that must load back the same.
#include "scan/ScanExport.h"
#include "scan/ScanFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace kavro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto read = parseScanFile({data, size});
    if (!read.record)
        return 0;
    trecdata& record = *read.record;

    for (std::int32_t i = -1; i <= record.roiCount; ++i) {
        record.selectRoi(i);
        (void)record.roiText(i, ',');
        const std::int32_t span = std::min(record.viewSpan(), sampleCount + 40);
        for (std::int32_t x = -2; x <= span + 2; ++x)
            (void)record.averageAtView(x);
        (void)record.viewLead();
        (void)record.zoomLimitX();
    }
    (void)scanText(record, '.');

    const auto saved = encodeScanFile(record);
    const auto again = parseScanFile(saved);
    if (!again.record || encodeScanFile(*again.record) != saved)
        std::abort();
    return 0;
}
