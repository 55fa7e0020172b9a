// The evaluation window: on records made from the simulator's physics, and opened from the
// main window's "Evaluate" button on the real program.
#include "gui/EvaluationWindow.h"

#include "GuiTest.h"
#include "analysis/PeakTable.h"
#include "core/Real6.h"
#include "plot/Worksheet.h"
#include "scan/trecdata.h"
#include "setup/ProfileFile.h"
#include "setup/RtgSettings.h"
#include "sim/Physics.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>
#include <fstream>
#include <iterator>

namespace kavro::test {
namespace {

constexpr int nickel = 6, copper = 7; // filterNames indices

// A scan from 20 to 40 degrees at 0.1 degree of the copper tube on NaCl, with the
// simulator's mean rates (no noise, so every run sees the same figures).
std::unique_ptr<trecdata> simulatedRecord(const PhysicalSetup& setup) {
    auto record = std::make_unique<trecdata>(2, 300, 2400, 0, 10);
    for (std::int32_t pos = 400; pos <= 800; pos += 2)
        record->storeReading(record->sampleIndex(pos),
                             toReal6Clamped(meanCountingRate(setup, true, 500, pos)));
    record->filter = std::uint8_t(setup.filter);
    return record;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class EvaluationWindowTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        open = simulatedRecord({});
        filtered = simulatedRecord({.filter = nickel, .filterThicknessMm = 0.02});
        openWindow({{"open.rtg", open.get(), true}, {"nickel.rtg", filtered.get(), false}});
    }

    void openWindow(std::vector<ScanEntry> entries, char separator = '.') {
        window = std::make_unique<EvaluationWindow>(nullptr, dialogs, separator,
                                                    [entries] { return entries; });
        window->open();
        ASSERT_TRUE(evaluated());
    }

    bool evaluated() {
        return waitFor([&] { return !window->evaluating(); }, 10000);
    }
    template <class T> T* control(const QString& name) {
        auto* found = window->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    const analysis::Evaluation& shownEvaluation() {
        return window->plotRequest().spectra.at(0).evaluation;
    }
    QStringList column(int c) {
        auto* table = control<QTableWidget>("peaks");
        QStringList texts;
        for (int r = 0; r < table->rowCount(); ++r)
            texts << table->item(r, c)->text();
        return texts;
    }
    // The plot's pixels across the row just inside its frame's top, where only the
    // highlight band and the grid differ from the white ground (labels start below it).
    std::vector<int> bandColumns() {
        const QImage image = control<QWidget>("plot")->grab().toImage();
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, 13);
            if (c.red() > 240 && c.green() > 200 && c.blue() < 200)
                columns.push_back(x);
        }
        return columns;
    }

    FakeDialogs dialogs;
    std::unique_ptr<trecdata> open, filtered;
    std::unique_ptr<EvaluationWindow> window;
};

TEST_F(EvaluationWindowTest, WavelengthAxisLabelsCopperKAlphaWithTheLibrarysFigures) {
    auto* axis = control<QComboBox>("axis");
    axis->setCurrentIndex(axis->findData(int(analysis::Axis::wavelength)));
    const analysis::Evaluation& evaluation = shownEvaluation();
    const auto kAlpha = std::ranges::find_if(evaluation.peaks, [](const analysis::Peak& p) {
        return p.line && p.line->label() == "Cu Kα, n = 1";
    });
    ASSERT_NE(kAlpha, evaluation.peaks.end());
    const std::string label = analysis::peakLabel(*kAlpha, analysis::Axis::wavelength, '.');
    ASSERT_TRUE(label.starts_with("Cu Kα, n = 1, ")) << label;
    EXPECT_NEAR(std::stod(label.substr(label.rfind(", ") + 2)), 154.2, 0.5) << label;

    // The table holds what kavro-cli analyse prints: the library's rows for the same record.
    analysis::Spectrum spectrum;
    {
        auto guard = open->lock();
        spectrum = analysis::spectrumOf(*open);
    }
    const analysis::Evaluation direct = analysis::evaluate(spectrum, {});
    auto* table = control<QTableWidget>("peaks");
    ASSERT_EQ(table->rowCount(), int(direct.peaks.size()));
    for (int r = 0; r < table->rowCount(); ++r) {
        const auto texts = analysis::peakRowTexts(direct.peaks[r], '.');
        for (int c = 0; c < table->columnCount(); ++c)
            EXPECT_EQ(table->item(r, c)->text().toStdString(), texts[c]) << r << "," << c;
    }
    EXPECT_TRUE(column(0).contains("Cu Kβ1, n = 1"));
    EXPECT_TRUE(control<QLabel>("meanSpacing")->text().startsWith("d = 28"));
}

TEST_F(EvaluationWindowTest, AClickInTheTableMarksThatPeakOnThePlot) {
    auto* table = control<QTableWidget>("peaks");
    ASSERT_GE(table->rowCount(), 2);
    EXPECT_TRUE(bandColumns().empty());
    const auto clickRow = [&](int row) {
        const QRect cell = table->visualItemRect(table->item(row, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        return bandColumns();
    };
    const std::vector<int> first = clickRow(0);
    EXPECT_EQ(window->plotRequest().highlighted, (PeakRef{0, 0}));
    const std::vector<int> last = clickRow(table->rowCount() - 1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(last.empty());
    // Peaks are listed by angle: the band moves right with the row.
    EXPECT_LT(first.back(), last.front());
}

TEST_F(EvaluationWindowTest, TransmissionOfTheNickelFilterAndOverlay) {
    // The pair is chosen in its own lists: the filtered scan need not be ticked.
    control<QCheckBox>("transmission")->setChecked(true);
    ASSERT_TRUE(evaluated());
    // The lists say which scan has which filter.
    EXPECT_EQ(control<QComboBox>("openScan")->currentText(), "open.rtg (without filter)");
    EXPECT_EQ(control<QComboBox>("filteredScan")->currentText(), "nickel.rtg (Ni filter)");
    ASSERT_TRUE(window->plotRequest().transmission);
    EXPECT_EQ(window->plotRequest().openName, "open.rtg");
    EXPECT_EQ(window->plotRequest().filteredName, "nickel.rtg");
    EXPECT_TRUE(control<QLabel>("edge")->text().contains("Ni K edge"))
        << control<QLabel>("edge")->text().toStdString();

    control<QListWidget>("scans")->item(1)->setCheckState(Qt::Checked);
    ASSERT_TRUE(evaluated());
    ASSERT_EQ(window->plotRequest().spectra.size(), 2u);
    EXPECT_EQ(window->plotRequest().spectra[0].name, "open.rtg"); // the shown scan first
}

TEST_F(EvaluationWindowTest, PairsByTheRecordedFiltersSaysWhenTIsAboveOneAndFitsMoseley) {
    // Listed filtered first: the pair still comes from what each record says.
    const auto copperFiltered = simulatedRecord({.filter = copper, .filterThicknessMm = 0.02});
    openWindow({{"nickel.rtg", filtered.get(), true},
                {"copper.rtg", copperFiltered.get(), false},
                {"open.rtg", open.get(), false}});
    control<QCheckBox>("transmission")->setChecked(true);
    ASSERT_TRUE(evaluated());
    auto* openScan = control<QComboBox>("openScan");
    auto* filteredScan = control<QComboBox>("filteredScan");
    EXPECT_EQ(openScan->currentText(), "open.rtg (without filter)");
    EXPECT_EQ(filteredScan->currentText(), "nickel.rtg (Ni filter)");
    const QString edge = control<QLabel>("edge")->text();
    EXPECT_TRUE(edge.contains("Ni K edge")) << edge.toStdString();
    EXPECT_FALSE(edge.contains("T > 1")) << edge.toStdString();
    // Moseley's law from both filters' edges against the open scan.
    const QString moseley = control<QLabel>("moseley")->text();
    EXPECT_TRUE(moseley.contains("Ni 8.3") && moseley.contains("Cu 8.9")) << moseley.toStdString();
    EXPECT_TRUE(moseley.contains("√E = a (Z − σ)")) << moseley.toStdString();

    // Chosen the wrong way round, the window says so.
    openScan->setCurrentIndex(0);
    emit openScan->activated(0);
    filteredScan->setCurrentIndex(2);
    emit filteredScan->activated(2);
    ASSERT_TRUE(evaluated());
    const QString swapped = control<QLabel>("edge")->text();
    EXPECT_TRUE(swapped.contains("T > 1")) << swapped.toStdString();
    EXPECT_TRUE(swapped.contains("nickel.rtg is taken as the scan without filter, but it records "
                                 "a Ni filter"))
        << swapped.toStdString();
    EXPECT_TRUE(swapped.contains("open.rtg is taken as the scan with filter, but it records none"))
        << swapped.toStdString();
}

TEST(EvaluationPlotAxis, WavelengthAxisTakesTheOrderOfThePeaksItLabels) {
    const auto spectrumWith = [](std::vector<int> orders) {
        EvaluatedSpectrum s;
        for (int n : orders) {
            analysis::Peak peak;
            if (n > 0)
                peak.line = analysis::Identification{"Cu", "Kα", n, 154.18};
            s.evaluation.peaks.push_back(peak);
        }
        return s;
    };
    const std::vector<EvaluatedSpectrum> spectra{spectrumWith({1, 3, 3, 0})};
    EXPECT_EQ(axisOrder(spectra, std::nullopt, 0), 3) << "most identified peaks";
    EXPECT_EQ(axisOrder(spectra, PeakRef{0, 0}, 0), 1) << "the chosen peak's";
    EXPECT_EQ(axisOrder(spectra, PeakRef{0, 3}, 0), 3) << "an unidentified peak has none";
    EXPECT_EQ(axisOrder(spectra, PeakRef{0, 1}, 2), 2) << "the chosen order rules";
    EXPECT_EQ(axisOrder({spectrumWith({0})}, std::nullopt, 0), 1);
}

TEST(EvaluationPlotCurve, DenseReadingsKeepEachColumnsHighestAndLowest) {
    // 2,600 readings on a plot some 230 pixels wide, a dozen to a column: eleven lone readings
    // of 1e5 on 100 cps, then twelve lone readings of none on 5e4, wherever in its column each
    // falls. Every one must show.
    EvaluatedSpectrum dense;
    dense.spectrum.resolutionDeg = 0.05;
    for (int i = 0; i < 2600; ++i) {
        const bool lone = i % 113 == 57;
        dense.spectrum.armAngleDeg.push_back(10 + 0.05 * i);
        dense.spectrum.rateCps.push_back(i < 1300 ? (lone ? 1e5 : 100) : (lone ? 0 : 5e4));
    }
    EvaluationPlotRequest request;
    request.spectra.push_back(dense);
    QImage image(320, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintEvaluation(painter, QRectF(0, 0, 320, 500), request);
    }
    const QColor curve = spectrumColor(0);
    const auto isCurve = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return std::abs(c.red() - curve.red()) + std::abs(c.green() - curve.green()) +
                   std::abs(c.blue() - curve.blue()) <
               60;
    };
    // Runs of columns where the curve reaches into the rows given: one per lone reading.
    const auto runsReaching = [&](int fromX, int fromY, int toY) {
        int runs = 0;
        bool inRun = false;
        for (int x = fromX; x < image.width(); ++x) {
            bool reaches = false;
            for (int y = fromY; y < toY && !reaches; ++y)
                reaches = isCurve(x, y);
            runs += reaches && !inRun;
            inRun = reaches;
        }
        return runs;
    };
    // Below the legend: 1e5 stands at the top quarter, 5e4 at the middle, none at the bottom;
    // the second half (right of its first dip, where the rate steps up) holds the dips.
    EXPECT_EQ(runsReaching(0, 80, 170), 11) << "the lone readings of 1e5";
    EXPECT_GE(runsReaching(image.width() / 2 + 15, 380, 440), 11) << "the lone readings of none";
}

TEST_F(EvaluationWindowTest, ExportsWriteTheFilesOrSayWhyNot) {
    // A name typed without an extension gets the chosen type's.
    struct Case {
        const char* button;
        const char* chosen;
        int type;
        const char* written;
        std::string start;
    };
    const Case cases[] = {
        {"exportTable", "peaks", 1, "peaks.csv",
         "\xEF\xBB\xBF" + analysis::peakTableCsv(shownEvaluation(), '.')},
        {"exportTable", "peaks.xlsx", 2, "peaks.xlsx", "PK"},
        {"exportPlot", "plot", 1, "plot.png", "\x89PNG"},
        {"exportPlot", "plot.svg", 2, "plot.svg", "<?xml"},
        {"exportPlot", "plot.pdf", 3, "plot.pdf", "%PDF"},
        // A name typed with another offered type's extension is that type, not "plot.svg.png".
        {"exportPlot", "typed.svg", 1, "typed.svg", "<?xml"},
        {"exportTable", "typed.xlsx", 1, "typed.xlsx", "PK"},
    };
    for (const Case& c : cases) {
        dialogs.files.push_back(FileChoice{QString::fromStdString(path(c.chosen)), c.type});
        control<QPushButton>(c.button)->click();
        EXPECT_TRUE(fileText(path(c.written)).starts_with(c.start)) << c.written;
    }
    EXPECT_TRUE(dialogs.shown.empty());
    for (const char* button : {"exportTable", "exportPlot"}) {
        dialogs.files.push_back(FileChoice{QString::fromStdString(path("missing/x")), 1});
        control<QPushButton>(button)->click();
    }
    ASSERT_EQ(dialogs.shown.size(), 2u);
    for (const auto& box : dialogs.shown)
        EXPECT_EQ(box.caption, "Error");
}

// In a language with the decimal comma the CSV is a German spreadsheet's: semicolons between
// the cells, so "28,595" is read as 28.595 and not as 28595. The dialog names the workbook
// as the choice that reads alike in any language.
TEST_F(EvaluationWindowTest, CsvForALanguageWithTheDecimalComma) {
    openWindow({{"open.rtg", open.get(), true}}, ',');
    dialogs.files.push_back(FileChoice{QString::fromStdString(path("peaks")), 1});
    control<QPushButton>("exportTable")->click();
    const std::string csv = fileText(path("peaks.csv"));
    const std::string rows = csv.substr(csv.find("\r\n") + 2); // below the headers
    EXPECT_NE(rows.find(';'), std::string::npos) << rows;
    EXPECT_EQ(rows.find('.'), std::string::npos) << rows;
    EXPECT_NE(rows.find(','), std::string::npos) << rows;
    ASSERT_FALSE(dialogs.fileRequests.empty());
    EXPECT_TRUE(dialogs.fileRequests.back().filters.contains("the safe choice"));
}

TEST_F(EvaluationWindowTest, ChangesWhileEvaluatingLeaveOneWaitingAndShowTheLast) {
    auto* spacing = control<QDoubleSpinBox>("spacing");
    const int before = window->evaluationsStarted();
    for (double d : {280.0, 281.0, 282.0, 283.0, 284.0, 290.0})
        spacing->setValue(d); // no events in between: evaluations cannot end
    ASSERT_TRUE(evaluated());
    EXPECT_LE(window->evaluationsStarted() - before, 2);
    EXPECT_EQ(window->plotRequest().spacingPm, 290.0);
    EXPECT_EQ(control<QComboBox>("crystal")->currentText(), "Typed spacing");

    // New readings in a scan are taken up by the next refresh; unchanged ones cost nothing.
    const int settled = window->evaluationsStarted();
    settle(900);
    EXPECT_EQ(window->evaluationsStarted(), settled);
    {
        auto guard = open->lock();
        open->storeReading(open->sampleIndex(802), toReal6Clamped(80));
    }
    ASSERT_TRUE(waitFor([&] { return window->evaluationsStarted() > settled; }, 5000));
}

TEST_F(EvaluationWindowTest, EveryControlIsReachedByTabAndItsMnemonic) {
    QStringList tabbed;
    QWidget* first = control<QWidget>("scans");
    for (QWidget* w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty())
            tabbed << w->objectName();
    for (const char* name :
         {"axis", "crystal", "spacing", "anode", "order", "transmission", "openScan",
          "filteredScan", "tableScan", "peaks", "exportTable", "exportPlot", "closeButton"})
        EXPECT_TRUE(tabbed.contains(name)) << name;
    EXPECT_LT(tabbed.indexOf("axis"), tabbed.indexOf("exportPlot"));

    QStringList mnemonics;
    for (auto* label : window->findChildren<QLabel*>())
        if (label->text().contains('&')) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
            mnemonics << label->text().section('&', 1).left(1).toLower();
        }
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->text().contains('&'))
            mnemonics << button->text().section('&', 1).left(1).toLower();
    EXPECT_EQ(QSet<QString>(mnemonics.begin(), mnemonics.end()).size(), mnemonics.size())
        << mnemonics.join(' ').toStdString();
}

// The PDF of the plot uses the whole page under a title: the plot's frame reaches down to
// the page's bottom margin.
TEST_F(EvaluationWindowTest, PlotPdfFillsThePageUnderATitle) {
    dialogs.files.push_back(FileChoice{QString::fromStdString(path("plot.pdf")), 3});
    control<QPushButton>("exportPlot")->click();
    QProcess pdftoppm;
    pdftoppm.start("pdftoppm",
                   {"-r", "100", "-png", "-singlefile", QString::fromStdString(path("plot.pdf")),
                    QString::fromStdString(path("plot"))});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000));
    const QImage page(QString::fromStdString(path("plot.png")));
    ASSERT_FALSE(page.isNull());
    const auto dark = [&](int x, int y) { return page.pixelColor(x, y).lightness() < 110; };
    int title = 0;
    for (int y = 0; y < page.height() / 8; ++y)
        for (int x = page.width() / 3; x < 2 * page.width() / 3; ++x)
            title += dark(x, y);
    EXPECT_GT(title, 10);
    int frameBottom = 0;
    for (int y = 0; y < page.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = dark(x, y) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest > page.width() / 2)
            frameBottom = y;
    }
    EXPECT_GT(frameBottom, page.height() * 85 / 100) << frameBottom << " of " << page.height();
}

// Black appears on the plot only in high contrast: the normal axes and texts are dark grey.
int blackPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == QColor(Qt::black);
    return n;
}

TEST_F(EvaluationWindowTest, PresentationFillsTheScreenWithTheScaledPlotAndEscapeLeavesIt) {
    auto* plot = control<QWidget>("plot");
    EXPECT_EQ(blackPixels(plot->grab().toImage()), 0);
    const double sidePanelPoints = control<QWidget>("meanSpacing")->font().pointSizeF();
    control<QDoubleSpinBox>("presentationScale")->setValue(3.0);
    control<QPushButton>("presentation")->click();
    EXPECT_TRUE(window->presenting());
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(control<QWidget>("peaks")->isVisible());
    EXPECT_FALSE(control<QWidget>("exportTable")->isVisible());
    EXPECT_EQ(window->plotRequest().styleScale, 3.0);
    EXPECT_TRUE(window->plotRequest().highContrast);
    EXPECT_GT(blackPixels(plot->grab().toImage()), 500);
    // The lesson's result beside the plot, in type far larger than the side panel's.
    auto* result = control<QLabel>("lessonResult");
    EXPECT_TRUE(result->isVisible());
    EXPECT_TRUE(result->text().startsWith("d = ")) << result->text().toStdString();
    EXPECT_TRUE(result->text().contains(" ± "));
    EXPECT_GE(result->font().pointSizeF(), 5 * sidePanelPoints);
    EXPECT_LE(result->geometry().right(), window->width());

    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(result->isVisible());
    EXPECT_FALSE(window->presenting());
    EXPECT_TRUE(window->isVisible()) << "Escape ends the presentation, not the window";
    EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(control<QWidget>("peaks")->isVisible());
    EXPECT_EQ(window->plotRequest().styleScale, 1.0);
    EXPECT_FALSE(control<QPushButton>("presentation")->isChecked());
}

// One page: the heading, the table's figures with their uncertainties, and the plot filling
// what the texts leave, down to the lines for names at the bottom.
TEST_F(EvaluationWindowTest, WorksheetFillsOnePageAndKeepsItsHeading) {
    ProfileFile settings(path("rtg.ini"));
    window->useSettings(settings);
    auto* heading = control<QLineEdit>("worksheetHeading");
    heading->setText("Physics 11b, Ms Novak");
    emit heading->editingFinished();
    EXPECT_EQ(readWorksheetHeading(ProfileFile(path("rtg.ini"))), "Physics 11b, Ms Novak");

    if (QPrinterInfo::availablePrinters().isEmpty()) {
        dialogs.files.push_back(FileChoice{QString::fromStdString(path("sheet")), 1});
        control<QPushButton>("printWorksheet")->click();
        EXPECT_TRUE(fileText(path("sheet.pdf")).starts_with("%PDF"));
        ASSERT_EQ(dialogs.printDialogFiles.size(), 1u);
        EXPECT_TRUE(dialogs.shown.empty());
        // Written as every file is: a write-protected one is refused and kept.
        const std::string printed = fileText(path("sheet.pdf"));
        std::filesystem::permissions(path("sheet.pdf"), std::filesystem::perms::owner_read);
        dialogs.files.push_back(FileChoice{QString::fromStdString(path("sheet")), 1});
        control<QPushButton>("printWorksheet")->click();
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text.toStdString(), "The worksheet could not be printed.\n" +
                                                           path("sheet.pdf") +
                                                           " is write-protected");
        EXPECT_EQ(fileText(path("sheet.pdf")), printed);
    }

    WorksheetContent content;
    content.heading = heading->text();
    content.date = QDate(2026, 12, 16);
    content.conditions = "2θ 20.00° to 40.00°";
    content.plot = window->plotRequest();
    QImage page(1240, 1754, QImage::Format_RGB32); // A4 at 150 dpi
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        paintWorksheet(painter, QRectF(0, 0, page.width(), page.height()), content);
    }
    const auto inkInRows = [&](int from, int to) {
        int n = 0;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < page.width(); x += 2)
                n += page.pixelColor(x, y).lightness() < 128;
        return n;
    };
    EXPECT_GT(inkInRows(0, 60), 100) << "the heading at the top";
    EXPECT_GT(inkInRows(page.height() - 40, page.height()), 300) << "a name line at the bottom";
    // The plot's curve (its first colour) reaches down into the page's middle and below.
    int lowestCurve = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (const QColor c = page.pixelColor(x, y), want = spectrumColor(0);
                std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) +
                    std::abs(c.blue() - want.blue()) <
                60)
                lowestCurve = y;
    EXPECT_GT(lowestCurve, page.height() / 2);
}

class EvaluateButtonTest : public GuiTest {};

TEST_F(EvaluateButtonTest, OpensOnTheScanListInFreeSpaceAndFollowsTheHintSwitch) {
    startConnected();
    auto* evaluate = control<QPushButton>("evaluate");
    // It covers no other control of the main window.
    const QRect at(evaluate->mapTo(main(), QPoint(0, 0)), evaluate->size());
    const auto isControl = [](QWidget* w) {
        return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
               qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractScrollArea*>(w);
    };
    for (QWidget* other : main()->findChildren<QWidget*>()) {
        if (other == evaluate || !other->isVisible() || !isControl(other))
            continue;
        EXPECT_FALSE(at.intersects(QRect(other->mapTo(main(), QPoint(0, 0)), other->size())))
            << other->objectName().toStdString();
    }
    evaluate->click();
    QWidget* evaluation = window("EvaluationWindow");
    ASSERT_TRUE(evaluation && evaluation->isVisible());
    auto* scans = evaluation->findChild<QListWidget*>("scans");
    ASSERT_EQ(scans->count(), 1);
    EXPECT_EQ(scans->item(0)->text(), list("lista")->itemText(0));
    EXPECT_EQ(scans->item(0)->checkState(), Qt::Checked);

    auto* axis = evaluation->findChild<QWidget*>("axis");
    const auto hover = [&] {
        QToolTip::hideText();
        waitFor([] { return !QToolTip::isVisible(); }, 3000);
        QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), axis->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(axis, &event);
        return QToolTip::isVisible();
    };
    EXPECT_TRUE(hover());
    control<QCheckBox>("shints", window("TForm4"))->click();
    EXPECT_FALSE(hover());
    QToolTip::hideText();
}

} // namespace
} // namespace kavro::test
