// The rtg.ini reader: any file, read for every setting the program keeps, and one key
// written into it that must read back as written.
#include "FuzzFolder.h"
#include "setup/ProfileFile.h"
#include "setup/RtgSettings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

using namespace kavro;

namespace {
std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(32);
    const std::string contents = input.ConsumeRemainingBytesAsString();

    const auto path = fuzz::fuzzFolder() / "rtg.ini";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;

    ProfileFile file(path);
    (void)readScanTime(file);
    (void)readScanRes(file);
    (void)readShowHints(file);
    (void)readShowWarns(file);
    (void)readInstrumentSettings(file, "KAVROSIM0001");
    (void)file.readInt(section, key, -1);

    if (file.writeString(section, key, value) && file.readString(section, key) != trimmed(value))
        std::abort();
    return 0;
}
