#include "FakeDialogs.h"
#include "gui/RegionsEditor.h"
#include "gui/RegionsPanel.h"
#include "gui/widgets/SpeedButton.h"
#include "scan/trecdata.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace kavro::test {
namespace {

using Rows = std::vector<std::pair<QString, QString>>;

// The editor on a record from 10 to 130 degrees, typed into as the operator would.
class Editor : public ::testing::Test {
protected:
    FakeDialogs dialogs;
    RegionsEditor editor{nullptr, dialogs};
    trecdata record{1, 200, 2600, 0, 10};
    QTableWidget* grid = editor.findChild<QTableWidget*>("ranges");

    void type(const Rows& rows) {
        editor.load(record);
        for (int r = 1; r <= 5; ++r) {
            const bool has = std::size_t(r) <= rows.size();
            grid->item(r, 1)->setText(has ? rows[r - 1].first : "");
            grid->item(r, 2)->setText(has ? rows[r - 1].second : "");
        }
        editor.show();
    }
    bool apply() {
        editor.findChild<QPushButton*>("Apply")->click();
        return editor.result() == QDialog::Accepted && !editor.isVisible();
    }
    std::vector<std::pair<int, int>> regions() const {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < record.roiCount; ++i)
            out.emplace_back(record.rois[i].start, record.rois[i].end);
        return out;
    }
    Rows shownRows() const {
        Rows out;
        for (int r = 1; r <= 5; ++r)
            out.emplace_back(grid->item(r, 1)->text(), grid->item(r, 2)->text());
        return out;
    }
};

TEST_F(Editor, EmptyGridRemovesEveryRegion) {
    record.addRoi(300, 400);
    record.addRoi(500, 600);
    record.addRoi(700, 800);
    editor.load(record);
    EXPECT_EQ(grid->item(3, 2)->text(), "40.00");
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 2; ++c)
            grid->item(r, c)->setText("  ");
    EXPECT_TRUE(apply());
    EXPECT_EQ(record.roiCount, 0);
    EXPECT_EQ(record.currentRoi, -1);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Editor, GapRowsMoveUpWithoutAQuestion) {
    type({{"15", "20"}, {"", ""}, {"30", "35"}});
    EXPECT_TRUE(apply());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(regions(), (std::vector<std::pair<int, int>>{{300, 400}, {600, 700}}));
    EXPECT_EQ(record.currentRoi, 0);
    EXPECT_EQ(grid->item(3, 1)->text(), "30"); // not rewritten
}

TEST_F(Editor, ReadsTheUsersSeparatorAndIgnoresBlanks) {
    struct Case {
        char separator;
        QString start;
        int position;
    };
    for (const Case& c : {Case{',', "12,5", 250}, Case{'.', "12.5", 250}, Case{'.', "1 2.5", 250},
                          Case{',', " 1e1 ", 200}}) {
        editor.setDecimalSeparator(c.separator);
        type({{c.start, "20"}});
        EXPECT_TRUE(apply()) << c.start.toStdString();
        EXPECT_EQ(regions(), (std::vector<std::pair<int, int>>{{c.position, 400}}));
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Editor, RefusesWithTheCellSelectedAndTheRecordUntouched) {
    struct Case {
        Rows rows;
        QString text;
        int row, column;
    };
    const Case cases[] = {
        {{{"12.5x", "20"}}, "Invalid character", 1, 1},
        {{{"12", "20"}, {"9.95", "30"}}, "Out of range", 2, 1},
        {{{"12", "130.05"}}, "Out of range", 1, 2},
        {{{"12", "20"}, {"", "30"}}, "Range incomplete", 2, 1},
        {{{"12", ""}}, "Range incomplete", 1, 2},
    };
    record.addRoi(1000, 1100);
    for (const Case& c : cases) {
        dialogs.shown.clear();
        type(c.rows);
        EXPECT_FALSE(apply()) << c.text.toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].caption, "Error");
        EXPECT_EQ(dialogs.shown[0].text.section('\n', 0, 0), c.text);
        EXPECT_EQ(dialogs.shown[0].buttons, QMessageBox::Ok);
        EXPECT_EQ(dialogs.shown[0].icon, QMessageBox::NoIcon);
        EXPECT_EQ(grid->currentRow(), c.row) << c.text.toStdString();
        EXPECT_EQ(grid->currentColumn(), c.column) << c.text.toStdString();
        EXPECT_EQ(regions(), (std::vector<std::pair<int, int>>{{1000, 1100}}));
    }
}

TEST_F(Editor, AsksBeforeRearrangingAndRewritesTheGrid) {
    struct Case {
        const char* name;
        Rows typed;
        Rows shown;
        std::vector<std::pair<int, int>> stored;
    };
    const Case cases[] = {
        {"overlap merged", {{"30", "40"}, {"20", "35"}}, {{"20.00", "40.00"}}, {{400, 800}}},
        {"one step apart kept",
         {{"10", "12"}, {"12.05", "15"}},
         {{"10.00", "12.00"}, {"12.05", "15.00"}},
         {{200, 240}, {241, 300}}},
        {"off the grid", {{"10.03", "11"}}, {{"10.05", "11.00"}}, {{201, 220}}},
        {"reversed", {{"15", "10"}}, {{"10.00", "15.00"}}, {{200, 300}}},
    };
    for (const Case& c : cases) {
        dialogs.shown.clear();
        dialogs.answers = {QMessageBox::No};
        type(c.typed);
        EXPECT_FALSE(apply()) << c.name;
        EXPECT_EQ(record.roiCount, 0) << c.name;

        dialogs.answers = {QMessageBox::Yes};
        EXPECT_TRUE(apply()) << c.name;
        ASSERT_EQ(dialogs.shown.size(), 2u) << c.name;
        EXPECT_EQ(dialogs.shown[1].caption, "Warning");
        EXPECT_EQ(dialogs.shown[1].text,
                  "Ranges need to be modified/rearanged. Continue and modify?");
        EXPECT_EQ(dialogs.shown[1].buttons, QMessageBox::Yes | QMessageBox::No);
        Rows expected = c.shown;
        expected.resize(5);
        EXPECT_EQ(shownRows(), expected) << c.name;
        EXPECT_EQ(regions(), c.stored) << c.name;
        record.replaceRois({});
    }
    dialogs.shown.clear();
    type({{"10.45", "25.05"}});
    EXPECT_TRUE(apply());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(RegionsPanel, ShowsTheRecordsRegionsAndReportsOnlyTheOperatorsPresses) {
    QWidget panel5;
    panel5.resize(300, 140);
    RegionsPanel regions(&panel5, nullptr);
    QSignalSpy selected(&regions, &RegionsPanel::selected);
    trecdata record(1, 200, 2600, 0, 10);
    record.addRoi(410, 600);
    record.addRoi(700, 810);
    regions.fillFromRecord(&record);
    auto* grid = panel5.findChild<QTableWidget*>("aranges");
    EXPECT_EQ(grid->item(0, 0)->text(), "Start angle");
    EXPECT_EQ(grid->item(1, 0)->text(), "20.50");
    EXPECT_EQ(grid->item(2, 1)->text(), "40.50");
    EXPECT_EQ(grid->item(3, 0)->text(), "");
    const auto button = [&](const char* name) { return panel5.findChild<SpeedButton*>(name); };
    EXPECT_TRUE(button("d2")->isEnabled());
    EXPECT_FALSE(button("d3")->isEnabled());
    EXPECT_EQ(regions.pressedIndex(), 0);

    regions.pressByIndex(2);
    regions.pressByIndex(6);
    EXPECT_EQ(regions.pressedIndex(), 2);
    EXPECT_EQ(selected.count(), 0);
    button("d1")->click();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);

    regions.fillFromRecord(nullptr);
    EXPECT_FALSE(button("d1")->isEnabled());
    EXPECT_EQ(grid->item(1, 0)->text(), "");
}

} // namespace
} // namespace kavro::test
