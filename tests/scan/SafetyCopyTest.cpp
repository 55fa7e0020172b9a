/*
 * Runs a table of save histories through unsavedSafetyCopy, with a real copy, scan file and note
 * in a temporary folder. Each round writes the same two-reading copy, writes a scan file beside it
 * or leaves that absent, notes the save if the case says so, and then checks that the copy is
 * either offered or deleted. The rounds share the folder, so each ends with removeSafetyCopy.
 */
#include "scan/SafetyCopy.h"

#include "scan/ScanFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

// The header values are fixed, so two records from here differ only in the readings listed.
std::unique_ptr<trecdata> withReadings(std::initializer_list<std::pair<int, double>> readings) {
    auto r = std::make_unique<trecdata>(1, 200, 2600, 0, 10);
    for (const auto& [index, rate] : readings)
        r->storeReading(index, toReal6Clamped(rate));
    return r;
}

class SafetyCopyFile : public test::TempDirTest {};

// Killed between the scan file's rename and the copy's removal, a save left a copy of readings
// that were saved; the start offered them back as unsaved.
TEST_F(SafetyCopyFile, ACopyIsOfferedUnlessTheFileLastSavedHoldsEveryReadingOfIt) {
    struct Case {
        const char* what;
        std::unique_ptr<trecdata> saved; // null: no such file
        bool noted;
        bool offered;
    };
    Case cases[] = {
        {"no save was noted", withReadings({{100, 42}, {101, 43}}), false, true},
        {"the same readings", withReadings({{100, 42}, {101, 43}}), true, false},
        {"more readings, taken after the copy", withReadings({{100, 42}, {101, 43}, {102, 44}}),
         true, false},
        {"fewer readings", withReadings({{100, 42}}), true, true},
        {"another rate", withReadings({{100, 42}, {101, 43.5}}), true, true},
        {"the noted file is gone", nullptr, true, true},
    };
    const std::filesystem::path safety = dir / "safety.rtg";
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto copy = withReadings({{100, 42}, {101, 43}});
        ASSERT_TRUE(writeRecordFile(*copy, safety.string()));
        const std::string saved = path("scan.rtg");
        // The path is reused, so without this the last case would still find the file holding
        // 43.5.
        std::filesystem::remove(saved);
        // The noted file does not exist at this moment, so its readings can only be compared
        // later, when the copy is looked at.
        if (c.noted)
            noteScanFileBeingSaved(safety, saved);
        if (c.saved) {
            ASSERT_TRUE(writeRecordFile(*c.saved, saved));
        }

        const auto offered = unsavedSafetyCopy(safety);
        EXPECT_EQ(offered != nullptr, c.offered);
        EXPECT_EQ(std::filesystem::exists(safety), c.offered) << "a saved copy is removed";
        if (offered) {
            EXPECT_TRUE(offered->isMeasured(offered->positionOf(101)));
        }
        removeSafetyCopy(safety);
        // The emptiness test comes first because an iterator over an empty folder must not be
        // dereferenced.
        EXPECT_TRUE(std::filesystem::is_empty(dir) ||
                    std::filesystem::directory_iterator(dir)->path() == saved)
            << "the copy and its note are gone";
    }
    EXPECT_EQ(unsavedSafetyCopy(safety), nullptr) << "no copy at all";
}

} // namespace
} // namespace kavro
