/*
 * Works out the program's settings and data paths from the environment on Unix, starting from the
 * user's home folder when an XDG variable gives no usable one. Nothing here creates a folder or
 * reads a file's contents.
 */
#include "setup/SettingsPaths.h"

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
    // The strings of the entry lie in this buffer, so it must live until pw_dir is copied into the
    // returned path. A result of 0 with found still null means the user has no entry.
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

fs::path programFolder() {
    std::error_code error;
    const auto exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path{} : exe.parent_path();
}

bool mayRead(const fs::path& file) {
    return ::access(file.c_str(), R_OK) == 0;
}

std::tm localTime(std::time_t t) {
    std::tm local{};
    ::localtime_r(&t, &local);
    return local;
}

} // namespace kavro
