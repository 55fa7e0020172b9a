#include "setup/SettingsPaths.h"

#include <io.h>
#include <shlobj.h>
#include <vector>
#include <windows.h>

namespace kavro {

namespace {

namespace fs = std::filesystem;

fs::path knownFolder(const KNOWNFOLDERID& id) {
    wchar_t* folder = nullptr;
    fs::path found;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK)
        found = folder;
    ::CoTaskMemFree(folder);
    if (found.empty()) {
        std::error_code ec;
        found = fs::current_path(ec);
    }
    return found;
}

} // namespace

// The roaming profile follows a teacher from PC to PC in a school's domain; the safety copy
// and unsaved records are this PC's own.
fs::path defaultSettingsPath() {
    return knownFolder(FOLDERID_RoamingAppData) / "kavro" / "rtg.ini";
}

fs::path userDataFolder() {
    return knownFolder(FOLDERID_LocalAppData) / "kavro";
}

fs::path programFolder() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        if (n == 0)
            return {};
        if (n < name.size())
            return fs::path(std::wstring(name.data(), n)).parent_path();
        name.resize(name.size() * 2);
    }
}

bool mayRead(const fs::path& file) {
    return ::_waccess(file.c_str(), 4) == 0;
}

std::tm localTime(std::time_t t) {
    std::tm local{};
    ::localtime_s(&local, &t);
    return local;
}

} // namespace kavro
