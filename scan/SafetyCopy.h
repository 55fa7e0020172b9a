#pragma once

#include "scan/trecdata.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kavro {

// The live record's safety copy as the windows and kavro-cli keep it. A save removes the copy
// only once the scan file is in place; a kill in between would leave a copy of readings that
// were saved. So a save first notes beside the copy which file it is writing, and the start
// looks there before it offers the copy back.
void noteScanFileBeingSaved(const std::filesystem::path& safety, const std::string& target);
// The copy and its note gone, its readings saved or given up.
void removeSafetyCopy(const std::filesystem::path& safety);
// The copy to offer back; null when there is none, it is no scan file, or every reading in it
// is in the scan file last saved (then the copy and its note are removed).
std::unique_ptr<trecdata> unsavedSafetyCopy(const std::filesystem::path& safety);

} // namespace kavro
