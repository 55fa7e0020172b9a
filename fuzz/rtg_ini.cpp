// The rtg.ini reader: any file, read for every setting the program keeps, and one key
// written into it that must read back as written. The input's first three lines are the
// section, key and value to write; the rest is the file.
#include "FuzzFolder.h"
#include "setup/ProfileFile.h"
#include "setup/RtgSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace kavro;

namespace {
// The text up to the next line break (or the end), moving past the break.
std::string takeLine(std::string_view& rest) {
    const auto end = std::min(rest.find('\n'), rest.size());
    std::string line(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    return line;
}

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string section = takeLine(rest);
    const std::string key = takeLine(rest);
    const std::string value = takeLine(rest);
    const std::string_view contents = rest;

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
