#include "setup/SettingsPaths.h"

#include "core/ReplaceFile.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace kavro {

namespace {

namespace fs = std::filesystem;

fs::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    std::error_code ec;
    return fs::current_path(ec);
}

// An XDG variable counts only when it holds an absolute path.
fs::path xdgFolder(const char* variable, const fs::path& fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && fs::path(value).is_absolute())
        return value;
    return homeFolder() / fallbackUnderHome;
}

} // namespace

fs::path defaultSettingsPath() {
    return xdgFolder("XDG_CONFIG_HOME", ".config") / "kavro" / "rtg.ini";
}

fs::path userDataFolder() {
    return xdgFolder("XDG_DATA_HOME", ".local/share") / "kavro";
}

fs::path safetyCopyPath() {
    return userDataFolder() / "safety.rtg";
}

fs::path unsavedRecordPath(std::time_t keptAt) {
    std::tm local{};
    ::localtime_r(&keptAt, &local);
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
