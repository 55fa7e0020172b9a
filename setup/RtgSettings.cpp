#include "setup/RtgSettings.h"

#include <algorithm>

namespace kavro {

namespace {

constexpr std::string_view scanSection = "scan";
constexpr std::string_view showKey = "show";
constexpr std::string_view hintsSection = "Hints";
constexpr std::string_view warnsSection = "Warns";

bool readSwitch(const ProfileFile& file, std::string_view section) {
    return file.readInt(section, showKey, 1) == 1;
}

bool writeSwitch(ProfileFile& file, std::string_view section, bool on) {
    return file.writeString(section, showKey, on ? "1" : "0");
}

} // namespace

int readScanTime(const ProfileFile& file) {
    return file.readInt(scanSection, "time", 1);
}
bool writeScanTime(ProfileFile& file, int tenths) {
    return file.writeInt(scanSection, "time", tenths);
}

int readScanRes(const ProfileFile& file) {
    return file.readInt(scanSection, "res", 0);
}
bool writeScanRes(ProfileFile& file, int index) {
    return file.writeInt(scanSection, "res", index);
}

bool readShowHints(const ProfileFile& file) {
    return readSwitch(file, hintsSection);
}
bool writeShowHints(ProfileFile& file, bool show) {
    return writeSwitch(file, hintsSection, show);
}
bool readShowWarns(const ProfileFile& file) {
    return readSwitch(file, warnsSection);
}
bool writeShowWarns(ProfileFile& file, bool show) {
    return writeSwitch(file, warnsSection, show);
}

std::string readLanguage(const ProfileFile& file) {
    return file.readString("Language", "name").value_or("system");
}
bool writeLanguage(ProfileFile& file, std::string_view code) {
    return file.writeString("Language", "name", code);
}

std::string readSupportEmail(const ProfileFile& file) {
    return file.readString("Support", "email").value_or("support@morvane.example");
}
std::string readSupportPhone(const ProfileFile& file) {
    return file.readString("Support", "phone").value_or(" not set (rtg.ini [Support] phone)");
}

namespace {
constexpr std::string_view classroomSection = "Classroom";
constexpr int leastPercent = 50, mostPercent = 400;

int readPercent(const ProfileFile& file, std::string_view key, int defaultPercent) {
    return std::clamp(file.readInt(classroomSection, key, defaultPercent), leastPercent,
                      mostPercent);
}
} // namespace

std::string readWorksheetHeading(const ProfileFile& file) {
    return file.readString(classroomSection, "heading").value_or("");
}
bool writeWorksheetHeading(ProfileFile& file, std::string_view heading) {
    return file.writeString(classroomSection, "heading", heading);
}
int readPresentationPercent(const ProfileFile& file) {
    return readPercent(file, "presentation", 200);
}
bool writePresentationPercent(ProfileFile& file, int percent) {
    return file.writeInt(classroomSection, "presentation",
                         std::clamp(percent, leastPercent, mostPercent));
}
int readPlotPercent(const ProfileFile& file) {
    return readPercent(file, "plot", 100);
}

InstrumentSettings readInstrumentSettings(const ProfileFile& file, std::string_view serialNumber) {
    const InstrumentSettings defaults;
    // Narrowed to the width the value is held in: an "RTGV" of 300 reads as 44.
    return {static_cast<std::uint16_t>(file.readInt(serialNumber, "TRATE", defaults.dwell)),
            static_cast<std::uint16_t>(file.readInt(serialNumber, "ARATE", defaults.angularStep)),
            static_cast<std::uint8_t>(file.readInt(serialNumber, "RTGV", defaults.hvSetting))};
}

bool writeInstrumentSettings(ProfileFile& file, std::string_view serialNumber,
                             const InstrumentSettings& settings) {
    // Each write keeps going after a failure, so one lost key does not take the others.
    const bool dwell = file.writeInt(serialNumber, "TRATE", settings.dwell);
    const bool step = file.writeInt(serialNumber, "ARATE", settings.angularStep);
    const bool hv = file.writeInt(serialNumber, "RTGV", settings.hvSetting);
    return dwell && step && hv;
}

} // namespace kavro
