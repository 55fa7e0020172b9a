#include "setup/SettingsPaths.h"

#include "core/ReplaceFile.h"

namespace kavro {

namespace fs = std::filesystem;

fs::path safetyCopyPath() {
    return userDataFolder() / "safety.rtg";
}

fs::path unsavedRecordPath(std::time_t keptAt) {
    const std::tm local = localTime(keptAt);
    char name[64];
    std::strftime(name, sizeof name, "scan-%Y-%m-%d-%H%M%S.rtg", &local);
    return userDataFolder() / "unsaved" / name;
}

bool ensureFolderFor(const fs::path& file) {
    if (!file.has_parent_path())
        return true;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return fs::is_directory(file.parent_path(), ec);
}

void prepareSafetyCopyFolder(const fs::path& safety) {
    if (ensureFolderFor(safety))
        removeStaleTemporaryFiles(safety.has_parent_path() ? safety.parent_path().string() : ".");
}

} // namespace kavro
