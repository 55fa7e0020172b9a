#include "headless/RecordRescue.h"

#include "scan/ScanFile.h"
#include "setup/SettingsPaths.h"

#include <ctime>

namespace kavro {

FileOutcome saveScanOrKeep(trecdata& record, const std::string& path, ReservedFile& room) {
    const FileOutcome saved = writeScanFile(record, path, room);
    if (saved)
        return saved;
    std::filesystem::path kept = unsavedRecordPath(std::time(nullptr));
    for (int n = 2; std::filesystem::exists(kept); ++n)
        kept.replace_filename(kept.stem().string().substr(0, 22) + "-" + std::to_string(n) +
                              ".rtg");
    ensureFolderFor(kept);
    if (const FileOutcome keptOutcome = writeRecordFile(record, kept.string()); !keptOutcome)
        return {saved.error + "; keeping the readings failed too: " + keptOutcome.error};
    return {saved.error + "; the readings are kept in " + kept.string()};
}

} // namespace kavro
