#include "ScalarHarness.h"
#include "control/Codes.h"
#include "control/ControlTables.h"
#include "core/Elements.h"
#include "core/Real6.h"
#include "gui/ScalarChart.h"
#include "support/DamagedZip.h"
#include "support/ExperimentData.h"
#include "support/XlsxReader.h"

#include <QCategoryAxis>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QXYSeries>
#include <fstream>

namespace kavro::test {
namespace {

QString cell(QTableWidget* res, int row, int column) {
    auto* item = res->item(row, column);
    return item ? item->text() : QString();
}

QXYSeries* series(ScalarChart* chart, const char* name) {
    for (auto* s : chart->chart()->series())
        if (s->name() == name)
            return static_cast<QXYSeries*>(s);
    ADD_FAILURE() << name;
    return nullptr;
}

void choose(QComboBox* list, const char* text) {
    list->setCurrentIndex(list->findText(text));
}

TEST_F(ScalarWindowTest, CountingTimeStepsClampAtBothEnds) {
    struct Case {
        int storedHundredths;
        const char* spin;
        bool up;
        const char* shown;
        bool posted;
    };
    const Case cases[] = {
        {10, "SpinButton3", false, "0.1 ", false},    // at the bottom already
        {100, "SpinButton3", false, "0.1 ", true},    // 1 s less 10 s
        {29500, "SpinButton3", true, "300.0 ", true}, // 295 s plus 10 s
        {30000, "SpinButton3", true, "300.0 ", false}, {100, "SpinButton1", true, "1.1 ", true},
        {100, "SpinButton2", false, "0.1 ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedHundredths);
        SettingsImage image;
        image.countTime = c.storedHundredths;
        window->showStoredSettings(image);
        trs->mergeWindowRequests(); // what an earlier case posted is no longer pending
        auto* spin = find(c.spin);
        spin->findChild<QAbstractButton*>(c.up ? "up" : "down")->click();
        EXPECT_EQ(find<QLabel>("sfrq")->text(), c.shown);
        EXPECT_EQ(trs->requestPending(code::CountTime), c.posted);
        if (c.posted) {
            EXPECT_EQ(trs->parameters().countTimeParam, int(std::lround(std::stod(c.shown) * 100)));
        }
    }
}

TEST_F(ScalarWindowTest, HvStepsClampAndTheLimitAppliesGoingUp) {
    struct Case {
        const char* shown;
        bool limitOn;
        const char* spin;
        bool up;
        const char* after;
    };
    const Case cases[] = {
        {"1016 ", false, "SpinButton5", true, "1020 "},
        {"500 ", true, "SpinButton5", true, "520 "}, // hvLimit 130 is 520 V
        {"520 ", true, "SpinButton4", true, "520 "},
        {"600 ", true, "SpinButton4", false, "596 "}, // above the limit, stepping down
        {"20 ", true, "SpinButton5", false, "0 "},
    };
    trs->settingsImage.hvLimit = 130;
    QStringList followed;
    QObject::connect(window.get(), &ScalarWindow::hvTextChanged,
                     [&](const QString& t) { followed << t; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        trs->settingsImage.hvLimitOn = c.limitOn;
        trs->publishView();
        window->setHvText(c.shown);
        find(c.spin)->findChild<QAbstractButton*>(c.up ? "up" : "down")->click();
        EXPECT_EQ(window->hvText(), c.after);
        EXPECT_EQ(followed.back(), c.after);
        EXPECT_EQ(trs->parameters().hvParam, std::stoi(c.after) / 4);
        EXPECT_TRUE(trs->requestPending(code::SetHv));
    }
}

TEST_F(ScalarWindowTest, ListsAndThicknessPostOnlyWhatTheOperatorEnters) {
    SettingsImage image;
    image.radiator = 7;
    image.filter = 6;
    image.detectorPos = 2;
    image.filterThickness = toReal6Clamped(0.25);
    window->showStoredSettings(image);
    EXPECT_EQ(find<QComboBox>("rrs")->currentText(), "Cu");
    EXPECT_EQ(find<QComboBox>("fs")->currentText(), "Ni");
    EXPECT_EQ(find<QComboBox>("dp")->currentText(), "E. S. 15");
    EXPECT_EQ(find<QLineEdit>("ft")->text(), "0.25");
    EXPECT_TRUE(trs->windowRequestsEmpty());

    auto* ft = find<QLineEdit>("ft");
    window->show();
    ft->setFocus();
    ft->setText("abc");
    QTest::keyClick(ft, Qt::Key_Return);
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_FALSE(trs->requestPending(code::FilterThickness));
    EXPECT_EQ(ft->text(), "abc");

    ft->setText("0.05");
    QTest::keyClick(ft, Qt::Key_Return);
    EXPECT_TRUE(trs->requestPending(code::FilterThickness));
    EXPECT_EQ(trs->parameters().filterThicknessParam, 0.05);

    auto* rrs = find<QComboBox>("rrs");
    QTest::keyClick(rrs, Qt::Key_Down); // the operator's choice: Zn
    EXPECT_TRUE(trs->requestPending(code::Radiator));
    EXPECT_EQ(trs->parameters().radiatorParam, 8);
}

// Qt sends editingFinished on a focus loss only when the text changed since it last fired:
// the check must not hang on it, and a row must never record an unreadable thickness.
TEST_F(ScalarWindowTest, AnUnreadableThicknessIsRefusedAtEveryFocusLossAndNeverRecorded) {
    connect();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* ft = find<QLineEdit>("ft");
    auto* rrs = find<QComboBox>("rrs");
    ft->setFocus();
    ft->selectAll();
    QTest::keyClicks(ft, "abc");
    QTest::keyClick(ft, Qt::Key_Return);
    EXPECT_EQ(dialogs.beeps, 1);
    for (int beeps : {2, 3}) {
        rrs->setFocus();
        EXPECT_EQ(dialogs.beeps, beeps);
        EXPECT_TRUE(ft->hasFocus());
    }
    EXPECT_FALSE(trs->requestPending(code::FilterThickness));
    EXPECT_EQ(acquire(), -1) << "no waiting window";
    EXPECT_TRUE(window->table().empty());

    ft->selectAll();
    QTest::keyClicks(ft, "1.5");
    rrs->setFocus();
    EXPECT_EQ(dialogs.beeps, 3);
    EXPECT_TRUE(trs->requestPending(code::FilterThickness));
    EXPECT_EQ(trs->parameters().filterThicknessParam, 1.5);
    EXPECT_EQ(acquire(), WaitingWindow::Ok);
    EXPECT_EQ(cell(find<QTableWidget>("res"), 2, 5), "1.5");
}

// A thin filter read as "0.0" was posted back at the next focus loss, removing the filter
// from the apparatus and from every later row.
TEST_F(ScalarWindowTest, ClickingThroughTheThicknessPostsNothingAndRowsKeepItsDecimals) {
    connect();
    port->postFilterThickness(0.02);
    connect();                                    // until the thread has sent it
    window->showLiveSettings(trs->settingsImage); // as the thread shows a changed image
    auto* ft = find<QLineEdit>("ft");
    EXPECT_EQ(ft->text(), "0.02");

    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ft->setFocus();
    find<QComboBox>("rrs")->setFocus();
    QTest::keyClick(ft, Qt::Key_Return);
    EXPECT_FALSE(trs->requestPending(code::FilterThickness));
    EXPECT_EQ(acquire(), WaitingWindow::Ok);
    EXPECT_EQ(cell(find<QTableWidget>("res"), 2, 5), "0.02");
    EXPECT_EQ(fromReal6(trs->settingsImage.filterThickness), fromReal6(toReal6Clamped(0.02)));
    EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(ScalarWindowTest, ClosedFilterListShowsTheChosenFiltersColour) {
    auto* fs = find<QComboBox>("fs");
    fs->resize(90, 22);
    for (int item : {0, 7, 8}) { // "none", "Cu", "Zn"
        fs->setCurrentIndex(item);
        const Rgb rgb = filterColors[std::size_t(item)];
        const QRgb colour = qRgb(rgb.red, rgb.green, rgb.blue);
        const QImage image = fs->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int found = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width() / 2; ++x)
                found += image.pixel(x, y) == colour;
        EXPECT_GE(found, 8 * 8) << fs->currentText().toStdString();
    }
}

TEST_F(ScalarWindowTest, AcquiredRowsFillTheTableAndDeletingRenumbers) {
    connect();
    choose(find<QComboBox>("rrs"), "Cu");
    auto* res = find<QTableWidget>("res");
    EXPECT_EQ(res->rowCount(), 3);
    EXPECT_EQ(cell(res, 0, 7), "Intensity");
    EXPECT_EQ(cell(res, 1, 6), "[\u00b5A]");

    EXPECT_EQ(acquire(), WaitingWindow::Ok);
    EXPECT_EQ(res->rowCount(), 3);
    EXPECT_EQ(cell(res, 2, 0), "1");
    EXPECT_EQ(cell(res, 2, 2), "Cu");
    EXPECT_EQ(cell(res, 2, 6), QString::number(trs->tubeCurrent));
    EXPECT_EQ(acquire(), WaitingWindow::Ok);
    EXPECT_EQ(res->rowCount(), 4);
    EXPECT_EQ(cell(res, 3, 0), "2");
    EXPECT_EQ(res->currentRow(), 3);
    EXPECT_EQ(cell(res, 3, 7), QString::asprintf("%.2f", trs->scalarRate));

    // A failed count adds no row.
    apparatus->faults().scalarCountFails = true;
    EXPECT_EQ(acquire(), WaitingWindow::Abort);
    EXPECT_EQ(res->rowCount(), 4);
    apparatus->faults().scalarCountFails = false;

    for (double rate : {30.0, 40.0})
        result(*window, *trs, rate);
    res->selectRow(3);
    click("BitBtn1");
    ASSERT_EQ(res->rowCount(), 5);
    EXPECT_EQ(cell(res, 2, 0), "1");
    EXPECT_EQ(cell(res, 3, 0), "2");
    EXPECT_EQ(cell(res, 3, 7), "30.00");
    EXPECT_EQ(cell(res, 4, 0), "3");

    dialogs.answers = {QMessageBox::Yes}; // the rows are not saved: asked first
    click("BitBtn3");
    result(*window, *trs, 5);
    res->selectRow(2);
    click("BitBtn1");
    EXPECT_EQ(res->rowCount(), 3);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(cell(res, 2, c), "");
    auto* chart = find<ScalarChart>("wykr");
    EXPECT_EQ(series(chart, "Series1")->count() + series(chart, "Series3")->count(), 0);
}

TEST_F(ScalarWindowTest, DeleteAllAsksForUnsavedRowsAndTheLastDeletionCanBeUndone) {
    connect();
    auto* res = find<QTableWidget>("res");
    for (double rate : {30.0, 40.0, 50.0})
        result(*window, *trs, rate);
    const auto rates = [&] {
        QStringList out;
        for (int r = 2; r < res->rowCount(); ++r)
            out << cell(res, r, 7);
        return out;
    };
    const QStringList measured = rates();
    ASSERT_EQ(measured, (QStringList{"30.00", "40.00", "50.00"}));

    dialogs.answers = {QMessageBox::No};
    click("BitBtn3");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].defaultButton, QMessageBox::No);
    EXPECT_EQ(rates(), measured);

    dialogs.answers = {QMessageBox::Yes};
    click("BitBtn3");
    EXPECT_EQ(rates(), QStringList{""});
    click("undoDelete");
    EXPECT_EQ(rates(), measured);
    dialogs.answers = {QMessageBox::No}; // still unsaved: closing asks about them
    EXPECT_TRUE(window->closeQuery(window.get()));
    EXPECT_EQ(dialogs.shown.size(), 3u);

    res->selectRow(3);
    click("BitBtn1");
    EXPECT_EQ(rates(), (QStringList{"30.00", "50.00"}));
    click("undoDelete");
    EXPECT_EQ(rates(), measured);
    // A new row after a deletion leaves nothing to undo: its undo would lose the row.
    click("BitBtn1");
    result(*window, *trs, 60);
    EXPECT_FALSE(find<QAbstractButton>("undoDelete")->isEnabled());
}

TEST_F(ScalarWindowTest, AbortWaitsForTheThreadAndALostLinkClosesBoth) {
    click("Button1"); // not connected: no request, no waiting window to hang on
    EXPECT_FALSE(trs->requestPending(code::ScalarCount));
    connect();
    int result = -1;
    QObject::connect(waiting.get(), &QDialog::finished, [&](int r) { result = r; });
    QTimer::singleShot(0, [&] {
        waiting->findChild<QAbstractButton*>("BitBtn1")->click();
        EXPECT_TRUE(trs->requestPending(code::EndScalarWait));
        EXPECT_TRUE(waiting->isVisible());
        window->applyEnablement(enablementFor(false, false, true));
    });
    window->show();
    click("Button1");
    EXPECT_EQ(result, WaitingWindow::Cancel);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), WaitingWindow::Cancel);
    EXPECT_FALSE(find("rrs")->isEnabled());
    EXPECT_FALSE(find("HV")->isEnabled());
}

TEST_F(ScalarWindowTest, LineChartMovesTheResultsAndKeepsThePlaceholders) {
    auto* chart = find<ScalarChart>("wykr");
    auto* rrs = find<QComboBox>("rrs");
    auto* fs = find<QComboBox>("fs");
    window->setHvText("400 ");
    for (const auto& [radiator, filter, rate] :
         {std::tuple{"Zn", "Ni", 10.0}, {"N/A", "none", 20.0}, {"V", "none", 30.0}}) {
        choose(rrs, radiator);
        choose(fs, filter);
        result(*window, *trs, rate);
    }
    find<QRadioButton>("mode1")->click();
    EXPECT_EQ(chart->chart()->title(), "Radiation counts vs. Rotary radiator selection");
    auto* points = series(chart, "Series3");
    auto* line = series(chart, "Series1");
    ASSERT_EQ(points->count(), 3);
    EXPECT_EQ(points->at(0), QPointF(0, 20));
    EXPECT_EQ(points->at(1), QPointF(1, 30));
    EXPECT_EQ(points->at(2), QPointF(8, 10));
    EXPECT_EQ(points->pointConfiguration(2).value(QXYSeries::PointConfiguration::Color),
              QColor(0, 128, 0)); // Ni
    auto* names = qobject_cast<QCategoryAxis*>(chart->chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->categoriesLabels(), QStringList({"N/A", "V", "Zn"}));
    EXPECT_EQ(names->endValue("Zn"), 8);

    find<QCheckBox>("lc")->click();
    EXPECT_EQ(points->count(), 0);
    EXPECT_EQ(line->count(), 3);
    EXPECT_EQ(line->at(2), QPointF(8, 10));
    EXPECT_EQ(series(chart, "Series2")->points(), QList<QPointF>({{0, 0}, {1, 50}}));

    find<QRadioButton>("mode0")->click();
    EXPECT_EQ(chart->chart()->title(), "Radiation counts vs. Detector HV");
    EXPECT_EQ(chart->chart()->axes(Qt::Horizontal).value(0)->titleText(), "Detector HV [V]");
    EXPECT_EQ(line->at(0).x(), 400);
    find<QRadioButton>("mode5")->click();
    EXPECT_EQ(chart->chart()->title(), "Radiation counts vs. X-ray tube current");
}

TEST_F(ScalarWindowTest, TheChosenVariablesExperimentIsFittedOverThePointsWithItsResult) {
    // A plateau series saved in an earlier lesson, added to the table.
    const auto saved = path("plateau.txt");
    {
        ScalarTable table;
        for (double hv = 280; hv <= 760; hv += 20)
            table.appendResult({std::to_string(int(hv)) + " ", "N/A", "none", "E. S. 13", "0", 80},
                               10 * plateauRateCps(hv), '.'); // counted over 1 s
        ASSERT_TRUE(table.exportTableToText(saved));
    }
    dialogs.files.push_back(FileChoice{QString::fromStdString(saved), 1});
    click("loadTable");
    EXPECT_EQ(cell(find<QTableWidget>("res"), 26, 0), "25");
    auto* chart = find<ScalarChart>("wykr");
    auto* fitResult = find<QLabel>("fitResult");
    find<QRadioButton>("mode0")->click();
    EXPECT_TRUE(fitResult->text().startsWith("Plateau 400 to 640 V, slope "))
        << fitResult->text().toStdString();
    EXPECT_TRUE(fitResult->text().endsWith(": work at 480 V")) << fitResult->text().toStdString();
    ASSERT_EQ(series(chart, "fit")->count(), 2);
    EXPECT_EQ(series(chart, "fit")->at(0).x(), 400);
    EXPECT_EQ(series(chart, "workingPoint")->at(0).x(), 480);
    // No experiment is fitted against the filter; a refused series says why.
    find<QRadioButton>("mode2")->click();
    EXPECT_TRUE(fitResult->isHidden());
    EXPECT_EQ(series(chart, "fit")->count(), 0);
    find<QRadioButton>("mode5")->click();
    EXPECT_EQ(fitResult->text().toStdString(),
              "No fit: the fit needs rows at 3 different tube currents; the table has 1");
    // Another file than a scalar table is refused by name, the rows stay.
    const auto other = path("other.txt");
    std::ofstream(other) << "angle\trate\n";
    dialogs.files.push_back(FileChoice{QString::fromStdString(other), 1});
    click("loadTable");
    EXPECT_TRUE(dialogs.texts().last().contains("not a scalar table"))
        << dialogs.texts().join("|").toStdString();
    EXPECT_EQ(cell(find<QTableWidget>("res"), 26, 0), "25");
}

TEST_F(ScalarWindowTest, SaveWritesTextWorkbookAndTheMoseleyWorkbook) {
    const auto data = dir / "data";
    std::filesystem::create_directories(data / "kavro");
    std::filesystem::copy_file(KAVRO_MLAW, data / "kavro" / "MLaw.xlsx");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.string()));

    dialogs.files.push_back(FileChoice{QString::fromStdString(path("empty.txt")), 1});
    click("BitBtn4");
    EXPECT_EQ(readText(path("empty.txt")), "No.\tDHV\tRRS\tFS\tDP\tFT\tXRTC\tIntensity\r\n");
    EXPECT_EQ(dialogs.fileRequests.back().filters,
              "Text file (*.txt)|*.txt|Excel spreadsheet|*.xlsx|Mosley''s Law Excel "
              "spreadsheet|*.xlsx");

    auto* rrs = find<QComboBox>("rrs");
    auto* fs = find<QComboBox>("fs");
    for (const auto& [radiator, filter, rate] : {std::tuple{"Cu", "none", 1500.0},
                                                 {"V", "Ni", 12.0},
                                                 {"Fe", "none", 70.0},
                                                 {"Fe", "none", 80.0},
                                                 {"N/A", "none", 90.0}}) {
        choose(rrs, radiator);
        choose(fs, filter);
        result(*window, *trs, rate);
    }
    dialogs.files.push_back(FileChoice{QString::fromStdString(path("law.xlsx")), 3});
    dialogs.files.push_back(FileChoice{QString::fromStdString(path("table.xlsx")), 2});
    click("BitBtn4");
    click("BitBtn4");
    EXPECT_TRUE(dialogs.shown.empty()) << dialogs.texts().join("; ").toStdString();

    const auto law = XlsxReader(path("law.xlsx")).cells("xl/worksheets/sheet1.xml");
    EXPECT_EQ(law.at("D12").number(), 1500);
    EXPECT_EQ(law.at("D226").number(), 12);
    EXPECT_EQ(law.at("D9").number(), 80);
    const auto table = XlsxReader(path("table.xlsx")).cells("xl/worksheets/sheet1.xml");
    EXPECT_EQ(table.at("H7").number(), 90);
    EXPECT_EQ(table.at("C7").value, "N/A");

    // A folder that does not exist: the box says so instead of nothing.
    dialogs.files.push_back(FileChoice{QString::fromStdString(path("no/x.txt")), 1});
    click("BitBtn4");
    EXPECT_EQ(dialogs.texts(), QStringList({"Error while saveing data."}));
    qunsetenv("XDG_DATA_HOME");
}

// A template in the user's data folder whose part declares a terabyte: the save reports
// the failed transfer, writes nothing, and the table stays to be saved another way.
TEST_F(ScalarWindowTest, AHostileTemplateFailsTheSaveAndTheTableStays) {
    const auto data = dir / "data";
    std::filesystem::create_directories(data / "kavro");
    const std::string hostile = (data / "kavro" / "MLaw.xlsx").string();
    writeBytes(hostile, readBytes(KAVRO_MLAW));
    RawZip zip(hostile);
    zip.declareSize("xl/workbook.xml", std::uint64_t(1) << 40);
    zip.save();
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.string()));

    result(*window, *trs, 1500);
    dialogs.files.push_back(FileChoice{QString::fromStdString(path("law.xlsx")), 3});
    click("BitBtn4");
    EXPECT_EQ(dialogs.texts(), QStringList({"Error while transfering data to Excel."}));
    EXPECT_FALSE(std::filesystem::exists(path("law.xlsx")));
    dialogs.files.push_back(FileChoice{QString::fromStdString(path("kept.txt")), 1});
    click("BitBtn4");
    EXPECT_NE(readText(path("kept.txt")).find("\t1500"), std::string::npos);
    qunsetenv("XDG_DATA_HOME");
}

TEST_F(ScalarWindowTest, PrintChartChoosesThePrinterAndWithoutOneWritesAPdfPage) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed; nothing is sent to it from a test";
    result(*window, *trs, 25);
    const QString unused = QString::fromStdString(path("unused.pdf"));
    dialogs.choosePrinterAnswer = false;
    dialogs.files.push_back(FileChoice{unused, 1});
    click("SpeedButton2");
    EXPECT_FALSE(std::filesystem::exists(path("unused.pdf"))); // print dialog cancelled

    dialogs.choosePrinterAnswer = true;
    const QString chart = QString::fromStdString(path("chart.pdf"));
    dialogs.files.push_back(FileChoice{chart, 1});
    click("SpeedButton2");
    EXPECT_EQ(readText(path("chart.pdf")).substr(0, 5), "%PDF-");
    // The print dialog, with its printer list, not the page set-up, which has none.
    EXPECT_EQ(dialogs.printDialogFiles, std::vector<QString>({unused, chart}));
    EXPECT_EQ(dialogs.printerSetups, 0);
    EXPECT_TRUE(dialogs.shown.empty());

    // Written as every file is: a write-protected one is refused (root's QPrinter wrote over
    // it), and kept.
    writeText(path("kept.pdf"), "old");
    std::filesystem::permissions(path("kept.pdf"), std::filesystem::perms::owner_read);
    dialogs.files.push_back(FileChoice{QString::fromStdString(path("kept.pdf")), 1});
    click("SpeedButton2");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text.toStdString(),
              "The chart could not be printed.\n" + path("kept.pdf") + " is write-protected");
    EXPECT_EQ(readText(path("kept.pdf")), "old");
}

} // namespace
} // namespace kavro::test
