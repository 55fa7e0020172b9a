#pragma once

#include <ctime>
#include <filesystem>

namespace kavro {

// Where the settings file lives unless the user names one: $XDG_CONFIG_HOME/kavro/rtg.ini,
// else ~/.config/kavro/rtg.ini; on Windows %APPDATA%\kavro\rtg.ini (the program's folder
// under Program Files is not the user's to write). The folder is made when the file is first
// written.
std::filesystem::path defaultSettingsPath();
// The user's data folder, $XDG_DATA_HOME/kavro, else ~/.local/share/kavro; on Windows
// %LOCALAPPDATA%\kavro. Not created here.
std::filesystem::path userDataFolder();
// The live record's safety copy, in the user's data folder.
std::filesystem::path safetyCopyPath();
// Where a record goes whose own file could not be written, so its readings are not lost:
// unsaved/ in the user's data folder, named after the time (local) it was kept,
// "scan-2026-12-15-231405.rtg".
std::filesystem::path unsavedRecordPath(std::time_t keptAt);
// The folder of the running program's executable; empty when it cannot be told.
std::filesystem::path programFolder();
// Whether the user may read the file (without opening it: a FIFO would block).
bool mayRead(const std::filesystem::path& file);
// The local time of t, broken down.
std::tm localTime(std::time_t t);
// Makes the folder that will hold the file; false when it is missing and cannot be made.
bool ensureFolderFor(const std::filesystem::path& file);
// At the start: the safety copy's folder made (without it the copy is skipped) and cleared of
// the temporary files that killed sessions left in it.
void prepareSafetyCopyFolder(const std::filesystem::path& safety);

} // namespace kavro
