#pragma once

#include "setup/ProfileFile.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kavro {

// The keys of rtg.ini, with their defaults and widths. Writes return false when the file
// could not be written; callers may ignore that, a failed write only loses the setting.

// "scan" "time": the main window's dwell time, tenths of a second (default 1).
int readScanTime(const ProfileFile& file);
bool writeScanTime(ProfileFile& file, int tenths);
// "scan" "res": index into the angular-resolution list (default 0). Not range-checked.
int readScanRes(const ProfileFile& file);
bool writeScanRes(ProfileFile& file, int index);
// "Hints" / "Warns" "show": on exactly when the value is 1 (default 1).
bool readShowHints(const ProfileFile& file);
bool writeShowHints(ProfileFile& file, bool show);
bool readShowWarns(const ProfileFile& file);
bool writeShowWarns(ProfileFile& file, bool show);

// "Language" "name": the windows' language code ("de"), or "system" (the default) for the
// system's language.
std::string readLanguage(const ProfileFile& file);
bool writeLanguage(ProfileFile& file, std::string_view code);

// "Support" "email" / "phone": whom the help button names; our own defaults when absent.
std::string readSupportEmail(const ProfileFile& file);
std::string readSupportPhone(const ProfileFile& file);

// "Classroom": the worksheet's heading line ("heading", empty by default), the presentation
// mode's size and the main plot's, in percent ("presentation", default 200; "plot", default
// 100; each kept within 50 to 400).
std::string readWorksheetHeading(const ProfileFile& file);
bool writeWorksheetHeading(ProfileFile& file, std::string_view heading);
int readPresentationPercent(const ProfileFile& file);
bool writePresentationPercent(ProfileFile& file, int percent);
int readPlotPercent(const ProfileFile& file);

// The section named by an instrument's USB serial number.
struct InstrumentSettings {
    std::uint16_t dwell = 50;      // "TRATE", tenths of a second
    std::uint16_t angularStep = 1; // "ARATE", 0.05-degree steps
    std::uint8_t hvSetting = 95;   // "RTGV", units of 4 V
    friend bool operator==(const InstrumentSettings&, const InstrumentSettings&) = default;
};
InstrumentSettings readInstrumentSettings(const ProfileFile& file, std::string_view serialNumber);
bool writeInstrumentSettings(ProfileFile& file, std::string_view serialNumber,
                             const InstrumentSettings& settings);

} // namespace kavro
