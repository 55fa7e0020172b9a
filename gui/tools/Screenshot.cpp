// Pictures of kavro's windows after a short scan on the built-in simulator, for the README
// and for looking at the windows without clicking through them:
//   kavro-screenshot OUTPUT-FOLDER [LANGUAGE] [--smallest]
// It drives the real program through its controls, as an operator would. With --smallest
// every window is also pictured at its smallest size (NAME-smallest.png), to see that no
// caption is cut there.
#include "gui/DiagnosticsWindow.h"
#include "gui/EvaluationWindow.h"
#include "gui/EventWait.h"
#include "gui/Program.h"
#include "gui/ShareWindow.h"
#include "gui/widgets/SpeedButton.h"
#include "gui/widgets/SpinButton.h"
#include "plot/ShownText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>
#include <string_view>

namespace {

void step(QWidget* window, const char* spin, bool up, int times) {
    auto* button = window->findChild<kavro::SpinButton*>(spin);
    for (int i = 0; i < times; ++i)
        (up ? button->upButton() : button->downButton())->click();
}

bool smallestToo = false;

void save(QWidget* window, const QDir& folder, const QString& name) {
    kavro::processEventsUntil([] { return false; }, 200);
    window->grab().save(folder.filePath(name));
    std::printf("%s\n", qPrintable(folder.filePath(name)));
    std::fflush(stdout);
}

void grab(QWidget* window, const QDir& folder, const QString& name) {
    save(window, folder, name);
    if (!smallestToo)
        return;
    const QSize normal = window->size();
    window->resize(window->minimumSizeHint().expandedTo(window->minimumSize()));
    save(window, folder, QString(name).replace(".png", "-smallest.png"));
    window->resize(normal);
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const char* language = "en";
    bool usage = argc < 2;
    for (int i = 2; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--smallest")
            smallestToo = true;
        else if (i == 2)
            language = argv[i];
        else
            usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: kavro-screenshot OUTPUT-FOLDER [LANGUAGE] [--smallest]\n");
        return 2;
    }
    const QDir folder(argv[1]);
    QTemporaryDir settings;
    kavro::Program program({"kavro", "--simulate", "--settings", settings.filePath("rtg.ini"),
                            "--language", language});
    QWidget* main = program.window("TForm1");
    auto* status = main->findChild<QLabel*>("scanstate");
    auto* rec = main->findChild<kavro::SpeedButton*>("rec");
    const auto ready = [&] {
        return rec->isEnabled() && !program.window("TForm16")->isVisible() &&
               status->text().startsWith(kavro::shownText("Idle"));
    };
    // The simulated apparatus starts with an image the thread corrects, which reconnects
    // once more: ready twice, a moment apart, as the window tests wait.
    const bool up = kavro::processEventsUntil(ready, 30000) &&
                    !kavro::processEventsUntil([] { return false; }, 1500) &&
                    kavro::processEventsUntil(ready, 30000);
    if (!up) {
        std::fprintf(stderr, "kavro-screenshot: the simulator did not come up\n");
        return 1;
    }
    main->findChild<QAbstractButton*>("setup")->click();
    QWidget* setup = program.window("TForm4");
    grab(setup, folder, "setup.png");
    setup->findChild<QAbstractButton*>("BitBtn1")->click();
    // A short scan over the first-order NaCl peaks of the copper tube: region 1 from 27 to
    // 34 degrees at 0.1 degree and 0.2 s.
    QWidget* editor = program.window("TForm11");
    QTimer::singleShot(100, editor, [editor, &folder] { // typed into while it runs modally
        auto* ranges = editor->findChild<QTableWidget*>("ranges");
        ranges->item(1, 1)->setText("27");
        ranges->item(1, 2)->setText("34");
        grab(editor, folder, "regions-editor.png");
        editor->findChild<QAbstractButton*>("Apply")->click();
    });
    main->findChild<QAbstractButton*>("rngbutton")->click();
    auto* st = main->findChild<QComboBox*>("st");
    st->setCurrentIndex(2);
    emit st->activated(2);
    step(main, "SpinButton2", false, 30);
    step(main, "SpinButton1", true, 1);
    main->findChild<QAbstractButton*>("HV")->click(); // the detector counts only with its HV on
    kavro::processEventsUntil([] { return false; }, 500);
    rec->click();
    kavro::processEventsUntil(
        [&] { return status->text() == kavro::shownText("Idle (press reset to enable changes)"); },
        120000);
    main->findChild<QAbstractButton*>("d1")->click(); // the plot shows region 1 alone
    grab(main, folder, "main-window.png");
    // The evaluation of that scan against wavelength, its first peak marked.
    main->findChild<QAbstractButton*>("evaluate")->click();
    auto* evaluation = static_cast<kavro::EvaluationWindow*>(program.window("EvaluationWindow"));
    auto* axis = evaluation->findChild<QComboBox*>("axis");
    axis->setCurrentIndex(axis->findData(int(kavro::analysis::Axis::wavelength)));
    kavro::processEventsUntil([&] { return !evaluation->evaluating(); }, 30000);
    if (auto* peaks = evaluation->findChild<QTableWidget*>("peaks"); peaks->rowCount() > 0)
        peaks->selectRow(peaks->rowCount() - 1);
    grab(evaluation, folder, "evaluation-window.png");
    // The same on a projector, and printed as the class's worksheet.
    evaluation->setPresenting(true);
    evaluation->setGeometry(evaluation->screen()->geometry());
    kavro::processEventsUntil([] { return false; }, 300);
    save(evaluation, folder, "evaluation-presentation.png");
    evaluation->setPresenting(false);
    QPdfWriter pdf(folder.filePath("worksheet.pdf"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setResolution(300);
    QPainter sheet(&pdf);
    const QRect printable = pdf.pageLayout().paintRectPixels(pdf.resolution());
    kavro::paintWorksheet(sheet, QRectF(QPointF(0, 0), printable.size()), evaluation->worksheet());
    sheet.end();
    std::printf("%s\n", qPrintable(folder.filePath("worksheet.pdf")));
    evaluation->hide();
    // The window for the projector while the class's page is up.
    main->findChild<QAbstractButton*>("share")->click();
    QWidget* share = program.window("ShareWindow");
    kavro::processEventsUntil([] { return false; }, 300);
    grab(share, folder, "share-window.png");
    static_cast<kavro::ShareWindow*>(share)->setPresentation(true); // on the projector
    share->setGeometry(share->screen()->geometry()); // as a window manager makes full screen
    kavro::processEventsUntil([] { return false; }, 300);
    save(share, folder, "share-presentation.png");
    static_cast<kavro::ShareWindow*>(share)->setPresentation(false);
    share->findChild<QAbstractButton*>("stopSharing")->click();
    QWidget* notice = program.window("TForm15");
    notice->show();
    grab(notice, folder, "support-notice.png");
    notice->findChild<QAbstractButton*>("diagnostics")->click();
    auto* diagnostics = static_cast<kavro::DiagnosticsWindow*>(program.window("Diagnostics"));
    kavro::processEventsUntil([&] { return !diagnostics->examining(); }, 60000);
    grab(diagnostics, folder, "diagnostics.png");
    diagnostics->hide();
    QWidget* moveArm = program.window("TForm12");
    moveArm->findChild<QLabel*>("angl")->setText("50.00 ");
    moveArm->show();
    grab(moveArm, folder, "move-arm.png");
    moveArm->hide();
    QWidget* scalar = program.window("TForm13");
    scalar->show();
    grab(scalar, folder, "scalar.png");
    scalar->hide();
    return 0; // the program ends without the close questions: the scan is not kept
}
