// The Moseley's-law template filler: any package in the template's place, checked as
// kavro-cli checks it before measuring, then filled. A template the check refuses is never
// filled; a fill reported as done leaves the template as it was and gives a workbook whose
// every part reads back whole and that holds the values; a failed one leaves no file.
#include "FuzzFolder.h"
#include "scalar/WorkbookPackage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <zip.h>

using namespace kavro;

namespace {

std::vector<char> contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Whether some XML part of the package holds the text (the parts are known to be whole
// and within the size a workbook part may have).
bool packageHolds(const std::string& path, const std::string& text) {
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!zip)
        return false;
    bool found = false;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0) && !found; ++i) {
        zip_stat_t stat;
        zip_file_t* file = zip_fopen_index(zip, zip_uint64_t(i), 0);
        if (!file || zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0) {
            if (file)
                zip_fclose(file);
            continue;
        }
        std::string bytes(stat.size, '\0');
        if (zip_fread(file, bytes.data(), stat.size) == zip_int64_t(stat.size))
            found = bytes.find(text) != std::string::npos;
        zip_fclose(file);
    }
    zip_discard(zip);
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::fuzzFolder();
    const std::string source = (folder / "MLaw.xlsx").string();
    const std::string target = (folder / "law.xlsx").string();
    std::ofstream(source, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::error_code ignored;
    std::filesystem::remove(target, ignored);

    const bool refused = !workbookTemplateProblem(source).empty();
    const FillOutcome outcome =
        fillWorkbookCopy(source, target, {{12, 4, 1500.25}, {226, 4, 12.5}});
    const std::vector<char> after = contents(source);
    if (after.size() != size || (size > 0 && std::memcmp(after.data(), data, size) != 0))
        std::abort(); // the template was changed
    if (!outcome.ok()) {
        if (std::filesystem::exists(target) ||
            std::distance(std::filesystem::directory_iterator(folder), {}) != 1)
            std::abort(); // a failed fill left a file
        return 0;
    }
    if (refused || !workbookTemplateProblem(target).empty() || !packageHolds(target, ">1500.25<") ||
        !packageHolds(target, ">12.5<"))
        std::abort();
    return 0;
}
