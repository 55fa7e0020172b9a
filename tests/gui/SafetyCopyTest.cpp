// The safety copy of a live scan that was not saved, offered back at the next start.
#include "scan/SafetyCopy.h"

#include "GuiTest.h"
#include "core/Real6.h"
#include "scan/ScanFile.h"

#include <filesystem>

namespace kavro::test {
namespace {

class SafetyCopy : public GuiTest {
protected:
    std::string safetyFile() const { return path("data/kavro/safety.rtg"); }
    void leaveSafetyCopy() {
        std::filesystem::create_directories(path("data/kavro"));
        trecdata left(1, 200, 2600, 0, 10);
        left.storeReading(300, toReal6Clamped(42));
        ASSERT_TRUE(writeRecordFile(left, safetyFile()));
    }
    // Started with `answer` ready for the first question.
    void startAnswering(QMessageBox::StandardButton answer) {
        auto fake = std::make_unique<FakeDialogs>();
        fake->answers.push_back(answer);
        dialogs = fake.get();
        program = std::make_unique<Program>(QStringList{"kavro", "--simulate", "--settings",
                                                        QString::fromStdString(settingsFile())},
                                            std::move(fake));
    }
};

TEST_F(SafetyCopy, ALeftCopyIsOfferedAndOpensAsAnEntryStillToBeSaved) {
    leaveSafetyCopy();
    startAnswering(QMessageBox::Yes);
    ASSERT_FALSE(dialogs->shown.empty());
    const auto& offer = dialogs->shown.front();
    EXPECT_TRUE(offer.text.startsWith("The last scan of ")) << offer.text.toStdString();
    EXPECT_TRUE(offer.text.endsWith(" was not saved. Open it?")) << offer.text.toStdString();
    EXPECT_EQ(offer.buttons, QMessageBox::Yes | QMessageBox::No);
    ASSERT_EQ(list("lista")->count(), 2);
    EXPECT_TRUE(list("lista")->itemText(1).startsWith("safety.rtg: "));
    EXPECT_TRUE(std::filesystem::exists(safetyFile())) << "kept until the readings are saved";
}

TEST_F(SafetyCopy, ADeclinedCopyIsNotOfferedAgain) {
    leaveSafetyCopy();
    startAnswering(QMessageBox::No);
    EXPECT_EQ(list("lista")->count(), 1);
    EXPECT_FALSE(std::filesystem::exists(safetyFile()));
}

// A save killed after its file was in place and before the copy was removed: the readings
// are saved, and nothing is offered back.
TEST_F(SafetyCopy, ACopyWhoseReadingsWereSavedIsNotOffered) {
    leaveSafetyCopy();
    const std::string saved = path("saved.rtg");
    noteScanFileBeingSaved(safetyFile(), saved);
    ASSERT_TRUE(std::filesystem::copy_file(safetyFile(), saved));
    startAnswering(QMessageBox::Yes);
    for (const auto& box : dialogs->shown)
        EXPECT_FALSE(box.text.contains("was not saved")) << box.text.toStdString();
    EXPECT_EQ(list("lista")->count(), 1);
    EXPECT_FALSE(std::filesystem::exists(safetyFile()));
}

TEST_F(SafetyCopy, NothingIsOfferedWithoutACopy) {
    startAnswering(QMessageBox::Yes);
    for (const auto& box : dialogs->shown)
        EXPECT_FALSE(box.text.contains("was not saved")) << box.text.toStdString();
    EXPECT_EQ(list("lista")->count(), 1);
}

} // namespace
} // namespace kavro::test
