#include "scan/SafetyCopy.h"

#include "core/ReplaceFile.h"
#include "scan/ScanFile.h"

#include <fstream>
#include <iterator>

namespace kavro {

namespace {

std::filesystem::path noteOf(const std::filesystem::path& safety) {
    return safety.string() + ".saving";
}

// Whether `saved` holds every reading of `copy`, at the same positions with the same rates.
bool holdsEveryReadingOf(const trecdata& saved, const trecdata& copy) {
    if (saved.startPos != copy.startPos || saved.angularStep != copy.angularStep ||
        saved.dwellTime != copy.dwellTime)
        return false;
    for (std::size_t i = 0; i < copy.samples.size(); ++i) {
        const Sample& c = copy.samples[i];
        const Sample& s = saved.samples[i];
        if (c.measured && (!s.measured || s.rate != c.rate))
            return false;
    }
    return true;
}

} // namespace

void noteScanFileBeingSaved(const std::filesystem::path& safety, const std::string& target) {
    std::error_code error;
    const auto absolute = std::filesystem::absolute(target, error);
    // Without the note a copy is offered once too often, which is no loss.
    replaceFile(noteOf(safety).string(), error ? target : absolute.string());
}

void removeSafetyCopy(const std::filesystem::path& safety) {
    std::error_code ignored;
    std::filesystem::remove(safety, ignored);
    std::filesystem::remove(noteOf(safety), ignored);
}

std::unique_ptr<trecdata> unsavedSafetyCopy(const std::filesystem::path& safety) {
    auto copy = readScanFile(safety.string()).record;
    if (!copy)
        return nullptr;
    std::ifstream note(noteOf(safety), std::ios::binary);
    const std::string savedAs{std::istreambuf_iterator<char>(note), {}};
    if (savedAs.empty())
        return copy;
    const auto saved = readScanFile(savedAs).record;
    if (!saved || !holdsEveryReadingOf(*saved, *copy))
        return copy;
    removeSafetyCopy(safety);
    return nullptr;
}

} // namespace kavro
