// The main window's widgets on their own, without a program or a thread behind them.
#include "gui/ControlStrip.h"
#include "gui/EvaluationWindow.h"
#include "gui/ScanList.h"
#include "gui/StatusBlock.h"
#include "gui/widgets/SpeedButton.h"
#include "gui/widgets/SpinButton.h"
#include "scan/trecdata.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace kavro::test {
namespace {

void press(QWidget& panel, const QString& spinName, bool up, int times = 1) {
    auto* spin = panel.findChild<SpinButton*>(spinName);
    ASSERT_NE(spin, nullptr);
    for (int i = 0; i < times; ++i)
        (up ? spin->upButton() : spin->downButton())->click();
}

class Strip : public ::testing::Test {
protected:
    QWidget panel1;
    std::optional<HighVoltage> hvLimit; // none in force
    ControlStrip strip{&panel1, ',', [this] { return hvLimit; }, nullptr};
    QLabel* sfrq = panel1.findChild<QLabel*>("sfrq");
    QLabel* hvctrl = panel1.findChild<QLabel*>("HVctrl");
};

TEST_F(Strip, DwellStepsStopAtTheirEndsAndPostWhatIsShown) {
    QSignalSpy posted(&strip, &ControlStrip::dwellChosen);
    strip.showDwellTenths(3);
    press(panel1, "SpinButton1", false, 5); // 0.1 s steps down
    EXPECT_EQ(sfrq->text(), "0,1 ");
    EXPECT_EQ(posted.last().at(0).toInt(), 1);
    strip.showDwellTenths(2995);
    press(panel1, "SpinButton3", true); // 10 s up, clamped at 300 s
    EXPECT_EQ(sfrq->text(), "300,0 ");
    const auto count = posted.count();
    press(panel1, "SpinButton3", true); // at the end: nothing posted
    EXPECT_EQ(posted.count(), count);
    EXPECT_EQ(strip.dwellTenths(), 3000);
}

TEST_F(Strip, HvStepsStayUnderTheLimitAndTheApparatusMaximum) {
    QSignalSpy posted(&strip, &ControlStrip::hvChosen);
    strip.showHvVolts(1000);
    press(panel1, "SpinButton5", true); // 40 V up: 1020 V at most
    EXPECT_EQ(strip.hvVolts(), 1020);
    hvLimit = HighVoltage{100}; // 400 V
    press(panel1, "SpinButton4", true);
    EXPECT_EQ(strip.hvVolts(), 400);
    EXPECT_EQ(posted.last().at(1).toString(), hvctrl->text());
    strip.showHvVolts(20);
    press(panel1, "SpinButton5", false);
    EXPECT_EQ(strip.hvVolts(), 0);
}

TEST_F(Strip, ResolutionItemsPostTheirSteps) {
    QSignalSpy posted(&strip, &ControlStrip::angularStepChosen);
    auto* st = panel1.findChild<QComboBox*>("st");
    for (const auto& [item, step] : {std::pair{0, 10}, {1, 4}, {2, 2}, {3, 1}}) {
        st->setCurrentIndex(item);
        emit st->activated(item);
        EXPECT_EQ(posted.last().at(0).toInt(), step);
        strip.showStep(step);
        EXPECT_EQ(strip.stepItem(), item);
    }
}

TEST(ScanListPart, EntriesKeepTheirRecordsAcrossRemovals) {
    QWidget panel3;
    ScanList list(&panel3, '.', nullptr);
    trecdata live{1, 200, 2600, 0, 10};
    EXPECT_EQ(list.record(0), nullptr); // before the first scan
    list.showLiveEntry(&live, "Live");
    std::vector<trecdata*> stored;
    for (const char* name : {"a.rtg", "b.rtg", "c.rtg"}) {
        auto record = std::make_unique<trecdata>(1, 200, 2600, 0, 10);
        record->fileName = name;
        stored.push_back(record.get());
        list.add(std::move(record));
    }
    EXPECT_TRUE(list.entryText(2).startsWith("b.rtg: "));
    const auto removed = list.remove(2);
    EXPECT_EQ(removed.get(), stored[1]);
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.record(2), stored[2]);
    EXPECT_TRUE(list.entryText(2).startsWith("c.rtg: "));
    const auto entries = list.entries(stored[2]);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].record, &live);
    EXPECT_TRUE(entries[2].shown);
    EXPECT_FALSE(entries[1].shown);
}

TEST(ScanListPart, OnlyTheOperatorsTypingIsAnEdit) {
    QWidget panel3;
    ScanList list(&panel3, '.', nullptr);
    QSignalSpy edits(&list, &ScanList::commentEdited);
    list.showComment("from the file");
    EXPECT_EQ(edits.count(), 0);
    auto* comment = panel3.findChild<QPlainTextEdit*>("comment");
    comment->moveCursor(QTextCursor::End);
    QTest::keyClicks(comment, "!");
    ASSERT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.last().at(0).toString(), "from the file!");
}

TEST(StatusBlockPart, TheSafetyCopyNoteFollowsTheStateAndGoesWithTheProblem) {
    QWidget panel3;
    StatusBlock status(&panel3, nullptr);
    auto* state = panel3.findChild<QLabel*>("scanstate");
    status.showScanState("Scanning");
    status.showSafetyCopyProblem("disk full");
    EXPECT_EQ(state->text(), "Scanning (safety copy failed)");
    EXPECT_EQ(state->toolTip(), "disk full");
    status.showSafetyCopyProblem("disk full"); // said once, however often it is reported
    EXPECT_EQ(state->text(), "Scanning (safety copy failed)");
    status.showScanState("Idle");
    status.showSafetyCopyProblem("");
    EXPECT_EQ(state->text(), "Idle");
    EXPECT_EQ(state->toolTip(), "");
}

TEST(StatusBlockPart, SaysWhenTheCurrentChangedAndGreysTheHvWhileOff) {
    QWidget panel3;
    StatusBlock status(&panel3, nullptr);
    auto* hv = panel3.findChild<QLabel*>("CHV");
    EXPECT_TRUE(status.show({"10 cps", "20.00°", "1.00 mA", "400 V", false, false}));
    EXPECT_FALSE(status.show({"12 cps", "20.05°", "1.00 mA", "400 V", true, false}));
    EXPECT_EQ(hv->palette().color(QPalette::WindowText), QColor(Qt::gray));
    EXPECT_EQ(panel3.findChild<QLabel*>("CA")->palette().color(QPalette::WindowText),
              QColor(Qt::red));
    status.show({"12 cps", "20.05°", "1.00 mA", "400 V", false, true});
    EXPECT_NE(hv->palette().color(QPalette::WindowText), QColor(Qt::gray));
}

} // namespace
} // namespace kavro::test
