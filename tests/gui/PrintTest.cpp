#include "FakeDialogs.h"
#include "PlotHarness.h"
#include "gui/PagePrint.h"
#include "gui/PrintDialog.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>

namespace kavro::test {
namespace {

TEST(PrintDialog, OffersPdfWithoutPrintersAndKeepsTheOrientationShown) {
    FakeDialogs dialogs;
    PrintDialog dialog(nullptr, dialogs);
    auto* list = dialog.findChild<QComboBox*>("ComboBox1");
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        EXPECT_EQ(list->itemText(0), PrintDialog::pdfEntry);
    }
    EXPECT_TRUE(dialog.findChild<QPushButton*>("BitBtn2")->isEnabled());
    EXPECT_TRUE(dialog.printComment());
    EXPECT_EQ(dialog.printer().pageLayout().orientation(), QPageLayout::Landscape);

    dialog.findChildren<QRadioButton*>()[0]->click(); // Portrait
    EXPECT_EQ(dialog.printer().pageLayout().orientation(), QPageLayout::Portrait);
    dialog.printer().setPageOrientation(QPageLayout::Landscape); // as a set-up dialog would
    dialog.findChild<QPushButton*>("BitBtn1")->click();
    EXPECT_TRUE(dialog.findChildren<QRadioButton*>()[1]->isChecked());

    if (list->currentText() == PrintDialog::pdfEntry) {
        dialogs.files = {std::nullopt, FileChoice{"/tmp/scan.pdf", 1}};
        EXPECT_FALSE(dialog.prepareOutput()); // the file dialog cancelled
        EXPECT_TRUE(dialog.prepareOutput());
        EXPECT_EQ(dialog.printer().outputFileName(), "/tmp/scan.pdf");
    }
}

// A zoomed scan on a page: the axis box (680 x 287, plot area 600 x 250 at (50, 20))
// scaled to fit between the title and two comment lines.
class PrintedPage : public TempDirTest {
protected:
    PlotHarness h{600, 250};
    trecdata record{1, 200, 2600, 0, 10};

    void SetUp() override {
        TempDirTest::SetUp();
        for (int p = 400; p <= 900; ++p)
            measure(record, p, 100 + p % 50);
        record.setRangeChoice(4);
        h.show(record);
        h.zoomx->click();
        QTest::mouseClick(h.plotWidget(), Qt::LeftButton, {}, {300, 100});
    }
    // Page pixels of an axis-box point, for a page width pw, height ph and line height l.
    static QPoint onPage(QPointF box, int pw, int ph, int l, int commentLines) {
        const double scale = std::min(pw / 680.0, (ph - l - commentLines * l) / 299.0);
        return QPoint(int(box.x() * scale), int(l + box.y() * scale));
    }
};

bool dark(QColor c) {
    return c.lightness() < 100;
}

TEST_F(PrintedPage, TitleCommentFrameAndBlackAxesWhereTheMappingPutsThem) {
    QImage page(1000, 1300, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const int l = painter.fontMetrics().height() * 5 / 4;
    h.plot->paintPage(painter, "NaCl.RTG", {"first line", "second line"});
    painter.end();

    const auto darkIn = [&](QRect area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (dark(page.pixelColor(x, y)))
                    return true;
        return false;
    };
    EXPECT_TRUE(darkIn(QRect(430, 0, 140, l))); // title, centred
    EXPECT_FALSE(darkIn(QRect(0, 0, 300, l)));
    EXPECT_TRUE(darkIn(QRect(l, 1300 - 2 * l, 200, l))); // first comment line
    EXPECT_TRUE(darkIn(QRect(l, 1300 - l, 200, l)));     // last one, at the bottom
    EXPECT_FALSE(darkIn(QRect(0, 1300 - 2 * l, l - 1, 2 * l)));

    const QPoint top = onPage({350, 20}, 1000, 1300, l, 2);
    EXPECT_TRUE(darkIn(QRect(top.x(), top.y() - 1, 1, 3))) << "frame top at " << top.y();
    const QPoint right = onPage({650, 150}, 1000, 1300, l, 2);
    EXPECT_TRUE(darkIn(QRect(right.x() - 1, right.y(), 3, 1))) << "frame right";
    const QPoint tick = onPage({48, 20 + 250 + 1}, 1000, 1300, l, 2);
    EXPECT_TRUE(darkIn(QRect(tick.x() - 2, tick.y() - 2, 5, 5))) << "the 0 cps tick";

    // Outside the plot area nothing is coloured: axes, labels and header are black.
    const QPoint plotTopLeft = onPage({50, 20}, 1000, 1300, l, 2);
    const QPoint plotBottomRight = onPage({651, 300}, 1000, 1300, l, 2);
    const QRect plot(plotTopLeft, plotBottomRight);
    int lime = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c == limeColor) {
                ++lime;
            } else if (!plot.contains(x, y)) {
                ASSERT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
            }
        }
    EXPECT_GT(lime, 0);
}

TEST_F(PrintedPage, PdfPageRasterisesWithTitleAndFrame) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path("page.pdf")));
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    h.plot->paintPage(painter, "NaCl.RTG", {"Cu tube, NaCl crystal", "zoomed in X"});
    painter.end();

    QProcess pdftoppm;
    pdftoppm.start("pdftoppm",
                   {"-r", "50", "-png", "-singlefile", QString::fromStdString(path("page.pdf")),
                    QString::fromStdString(path("page"))});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000));
    const QImage page(QString::fromStdString(path("page.png")));
    ASSERT_FALSE(page.isNull());
    if (const char* keep = std::getenv("KAVRO_SCREENSHOT"))
        page.save(keep);
    EXPECT_GT(page.width(), page.height()); // landscape
    int titleDark = 0;
    for (int y = 0; y < page.height() / 20; ++y)
        for (int x = page.width() / 3; x < 2 * page.width() / 3; ++x)
            titleDark += dark(page.pixelColor(x, y));
    EXPECT_GT(titleDark, 10);
    // The frame's top and bottom: rows dark over much of the page's width.
    int frameRows = 0;
    for (int y = 0; y < page.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = dark(page.pixelColor(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        frameRows += longest > page.width() / 2;
    }
    EXPECT_GE(frameRows, 2);
}

// The printouts' PDF files (scan, scalar chart, worksheet) are written as every other file.
QPrinter& pdfPrinter(QPrinter& printer, const std::string& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file));
    return printer;
}

void drawSomething(QPainter& painter, const QRect& printable) {
    painter.drawRect(printable.adjusted(10, 10, -10, -10));
    painter.drawText(printable, Qt::AlignCenter, "kavro");
}

using FullDiskPrint = SmallDiskTest;

TEST_F(FullDiskPrint, AFullDiskKeepsTheOldPdfAndSaysWhy) {
    writeText(path("scan.pdf"), "%PDF- the old printout");
    fillLeaving(0);
    QPrinter printer(QPrinter::HighResolution);
    const auto failed = printPage(pdfPrinter(printer, path("scan.pdf")), drawSomething);
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, "Cannot write " + path("scan.pdf") + ": No space left on device");
    EXPECT_EQ(readText(path("scan.pdf")), "%PDF- the old printout");
}

class PdfPrint : public TempDirTest {};

TEST_F(PdfPrint, APageIsWrittenWholeAndWhatMayNotBeReplacedIsRefused) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName("kavro test");
    ASSERT_EQ(printPage(pdfPrinter(printer, path("page.pdf")), drawSomething), std::nullopt);
    QProcess info;
    info.start("pdfinfo", {QString::fromStdString(path("page.pdf"))});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString described = info.readAllStandardOutput();
    EXPECT_TRUE(described.contains("Pages:           1")) << described.toStdString();
    EXPECT_TRUE(described.contains("Title:           kavro test")) << described.toStdString();
    EXPECT_TRUE(described.contains("842 x 595")) << "A4 landscape: " << described.toStdString();

    struct Target {
        const char* what;
        std::function<bool(const std::string&)> make;
        std::string why;
    };
    const std::string file = path("victim/precious.pdf");
    const std::vector<Target> targets{
        // QPrinter opened it and waited for a reader for ever
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; },
         " is not a regular file"},
        // as root QPrinter wrote over it
        {"a write-protected file",
         [](const std::string& p) {
             writeText(p, "old");
             return ::chmod(p.c_str(), 0444) == 0;
         },
         " is write-protected"},
        {"another user's link to a folder, in a sticky shared folder",
         [&](const std::string& p) {
             const passwd* nobody = ::getpwnam("nobody");
             if (::geteuid() != 0 || !nobody)
                 return false;
             std::filesystem::create_directory(dir / "victim");
             writeText(file, "mine");
             std::filesystem::create_directory(dir / "sticky");
             ::chmod((dir / "sticky").c_str(), 01777);
             std::filesystem::create_symlink(dir / "victim", dir / "sticky/dirlink");
             ::lchown((dir / "sticky/dirlink").c_str(), nobody->pw_uid, nobody->pw_gid);
             return p == (dir / "sticky/dirlink/precious.pdf").string();
         },
         " leads through another user's link in a shared folder: not followed"},
    };
    const std::vector<std::string> names{path("fifo.pdf"), path("protected.pdf"),
                                         (dir / "sticky/dirlink/precious.pdf").string()};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i].what);
        if (!targets[i].make(names[i])) {
            std::printf("not tried here: %s\n", targets[i].what);
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::stat(names[i].c_str(), &before), 0);
        QPrinter refused(QPrinter::HighResolution);
        EXPECT_EQ(printPage(pdfPrinter(refused, names[i]), drawSomething),
                  names[i] + targets[i].why);
        struct stat after {};
        ASSERT_EQ(::stat(names[i].c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
    }
}

} // namespace
} // namespace kavro::test
