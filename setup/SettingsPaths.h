#pragma once

#include <ctime>
#include <filesystem>

namespace kavro {

// Where the settings file lives unless the user names one: $XDG_CONFIG_HOME/kavro/rtg.ini,
// else ~/.config/kavro/rtg.ini. The folder is made when the file is first written.
std::filesystem::path defaultSettingsPath();
// The user's data folder, $XDG_DATA_HOME/kavro, else ~/.local/share/kavro; not created here.
std::filesystem::path userDataFolder();
// The live record's safety copy, in the user's data folder.
std::filesystem::path safetyCopyPath();
// Where a record goes whose own file could not be written, so its readings are not lost:
// unsaved/ in the user's data folder, named after the time (local) it was kept,
// "scan-2026-12-15-231405.rtg".
std::filesystem::path unsavedRecordPath(std::time_t keptAt);
// Makes the folder that will hold the file; false when it is missing and cannot be made.
bool ensureFolderFor(const std::filesystem::path& file);
// At the start: the safety copy's folder made (without it the copy is skipped) and cleared of
// the temporary files that killed sessions left in it.
void prepareSafetyCopyFolder(const std::filesystem::path& safety);

} // namespace kavro
