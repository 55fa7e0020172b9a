// The main window: its controls, its creation and end, and its layout rules.
#include "gui/MainWindow.h"

#include "control/OperatorPort.h"
#include "core/NumberText.h"
#include "core/Rounding.h"
#include "gui/BeamControls.h"
#include "gui/ControlStrip.h"
#include "gui/ControlThread.h"
#include "gui/ExportProgress.h"
#include "gui/RegionsPanel.h"
#include "gui/ScanFileDialogs.h"
#include "gui/ScanList.h"
#include "gui/SetupDialog.h"
#include "gui/StatusBlock.h"
#include "gui/widgets/Controls.h"
#include "gui/widgets/ResizeHook.h"
#include "gui/widgets/SpeedButton.h"
#include "setup/RtgSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <limits>

namespace kavro {

namespace {
constexpr int bottomBarHeight = 37;
constexpr int panel1Left = 8;
constexpr int panel1Top = BeamControls::rowTop + 24; // under the status block's three lines
const QColor plotGreen(0, 63, 0);

} // namespace

MainWindow::MainWindow(const ThreadSetup& thread, ProfileFile& settings, Dialogs& dialogs,
                       char decimalSeparator)
    : settings_(settings), dialogs_(dialogs), decimalSeparator_(decimalSeparator) {
    safetyPath_ = thread.safetyPath;
    setObjectName("TForm1");
    setWindowTitle(caption);
    resize(810, 612);
    setMinimumSize(800, 570 + bottomBarHeight);

    panel3_ = new QWidget(this);
    panel3_->setObjectName("Panel3");
    panel2_ = new QWidget(this);
    panel2_->setObjectName("Panel2");
    status_ = new StatusBlock(panel3_, this);
    beam_ = new BeamControls(panel3_, decimalSeparator_, this);
    panel1_ = new QFrame(panel3_);
    panel1_->setObjectName("Panel1");
    panel1_->setAutoFillBackground(true);
    QPalette green = panel1_->palette();
    green.setColor(QPalette::Window, plotGreen);
    panel1_->setPalette(green);
    panel1_->move(panel1Left, panel1Top);
    strip_ = new ControlStrip(
        panel1_, decimalSeparator_, [this] { return port().view().hvLimitInForce(); }, this);
    panel5_ = new QWidget(panel3_);
    panel5_->setObjectName("Panel5");
    buildPlotButtons();
    scans_ = new ScanList(panel3_, decimalSeparator_, this);
    buildCommandBar();
    createPlot();
    buildEvaluateButton();
    onResize(panel3_, [this] { panel3Resize(); });
    onResize(panel1_, [this] { panel1Resize(); });
    onResize(panel2_, [this] { panel2Resize(); });

    // Dwell time and angular resolution as the program was left.
    strip_->showDwellTenths(readScanTime(settings_));
    strip_->showStepItem(readScanRes(settings_));

    controlThread_ =
        std::make_unique<ControlThread>(thread.link, thread.settingsPath, thread.safetyPath, *this);
    controlThread_->port().requestRebuild();
    controlThread_->start();
    QThread::yieldCurrentThread();

    scans_->select(0);
    showRecord(nullptr);

    if (const QScreen* screen = QApplication::primaryScreen())
        setGeometry(fitToScreen(geometry(), screen->availableSize()));
    strip_->rangeList()->setCurrentIndex(0);
    connectHandlers();
}

MainWindow::~MainWindow() {
    formDestroy();
}

int MainWindow::currentEntry() const {
    return scans_->current();
}

OperatorPort& MainWindow::port() {
    return controlThread_->port();
}

void MainWindow::attach(const OtherWindows& others) {
    others_ = others;
    connectScalarWindow();
    // Files keep the system's convention whatever the windows' language.
    files_ = std::make_unique<ScanFileDialogs>(this, dialogs_, *others.exportProgress,
                                               localeDecimalSeparator(), safetyPath_);
}

void MainWindow::buildPlotButtons() {
    pointto_ = toggle(panel3_, "pointto", "?", tr("Show data under cursor"), 8, 0, true);
    zoomx_ = toggle(panel3_, "zoomx", "X", tr("Zoom X scale at cursor position"), 32, 0);
    zoomy_ = toggle(panel3_, "zoomy", "Y", tr("Zoom Y scale at cursor position"), 56, 0);
    auto* mode = new QButtonGroup(this);
    mode->setExclusive(true);
    for (auto* b : {pointto_, zoomx_, zoomy_}) {
        b->resize(22, 22);
        mode->addButton(b);
    }
    zoomx_->setEnabled(false);
    unzoomx_ = speedButton(panel3_, "unzoomx", "X", tr("Unyoom X scale"), 32, 0, 22, 22);
    unzoomx_->setEnabled(false);
    unzoomy_ = speedButton(panel3_, "unzoomy", "Y", tr("Unzoom Z scale"), 56, 0, 22, 22);
    linebtn_ = toggle(panel3_, "linebtn", "/", "", 8, 0, true);
    linebtn_->resize(22, 22);
}

void MainWindow::buildCommandBar() {
    rec_ = toggle(panel2_, "rec", "\u25CF", tr("Start scaning"), 4, 6);
    pause_ = toggle(panel2_, "_pause", "\u2759\u2759", tr("Pause scanning"), 30, 6);
    stop_ = speedButton(panel2_, "_stop", "\u25A0", tr("Stop scanning"), 56, 6);
    ssleft_ =
        speedButton(panel2_, "ssleft", "\u25C0\u25C0", tr("Move arm continuously down"), 88, 6);
    sleft_ = speedButton(panel2_, "sleft", "\u25C0", tr("Move arm 0.05 deg down"), 114, 6);
    sright_ = speedButton(panel2_, "sright", "\u25B6", tr("Move arm 0.05 deg up"), 140, 6);
    ssright_ =
        speedButton(panel2_, "ssright", "\u25B6\u25B6", tr("Move arm continuously up"), 166, 6);
    speaker_ = toggle(panel2_, "speaker", "\u266A", tr("Turn speaker on/off"), 198, 6, true);
    smode_ = pushButton(panel2_, "smode", tr("SM"), "", 230, 34);
    reset_ = pushButton(panel2_, "BitBtn3", tr("Reset"), "", 270, 60);
    save_ = pushButton(panel2_, "BitBtn4", tr("Save"), tr("Save scan"), 0, 60);
    load_ = pushButton(panel2_, "BitBtn5", tr("Load"), tr("Load saved scan"), 0, 60);
    close_ =
        pushButton(panel2_, "BitBtn2", tr("Close"), tr("Remove current scan from a list"), 0, 60);
    close_->setEnabled(false);
    print_ = speedButton(panel2_, "SpeedButton2", tr("Print"), tr("print current scan"), 0, 6, 40);
    print_->setEnabled(false);
    setup_ = pushButton(panel2_, "setup", tr("Setup"), tr("Go to setup dialog box"), 0, 60);
    setup_->setEnabled(false);
    exit_ = pushButton(panel2_, "BitBtn7", tr("Exit"), "", 0, 60);
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    panel3_->setGeometry(0, 0, width(), height() - bottomBarHeight);
    panel2_->setGeometry(0, height() - bottomBarHeight, width(), bottomBarHeight);
    QWidget::resizeEvent(event);
}

void MainWindow::panel3Resize() {
    const int w = panel3_->width();
    const int h = panel3_->height();
    panel1_->resize(w - 2 * panel1_->x(), h - panel1Top - 69);
    panel1Resize();
    const std::pair<SpeedButton*, SpeedButton*> columns[] = {
        {zoomx_, unzoomx_}, {zoomy_, unzoomy_}, {pointto_, linebtn_}};
    for (const auto& [upper, lower] : columns) {
        upper->move(upper->x(), h - upper->height() - 30);
        lower->move(lower->x(), upper->y() + upper->height());
    }
    scans_->place(h - zoomx_->height() - 32);
    status_->placeHelp(w - panel1_->x());
    const int left = panel1_->x() + strip_->bevelWidth();
    panel5_->setGeometry(left, panel1_->y() + panel1_->height() - ControlStrip::height,
                         panel1_->x() + panel1_->width() - left,
                         h + ControlStrip::height - panel1_->height() - panel1_->y() - 1);
    panel5_->raise();
    regions_->layoutInside();
    placeEvaluateButton();
}

void MainWindow::panel1Resize() {
    strip_->placeAtBottom();
    plotLayout();
}

void MainWindow::panel2Resize() {
    exit_->move(panel2_->width() - exit_->width() - panel1Left, exit_->y());
    const int g = (exit_->x() - reset_->width() - reset_->x() - save_->width() - load_->width() -
                   close_->width() - 2 * print_->width() - setup_->width() - 24) /
                  2;
    save_->move(reset_->x() + reset_->width() + g, save_->y());
    load_->move(save_->x() + save_->width() + 8, load_->y());
    close_->move(load_->x() + load_->width() + 8, close_->y());
    print_->move(close_->x() + close_->width() + print_->width(), print_->y());
    setup_->move(exit_->x() - setup_->width() - g, setup_->y());
}

QRect MainWindow::fitToScreen(const QRect& window, const QSize& screen) {
    QRect r = window;
    if (screen.height() < r.height())
        r.setHeight(screen.height());
    if (r.top() + r.height() > screen.height())
        r.moveTop((screen.height() - r.height()) / 2);
    if (screen.width() < r.width())
        r.setWidth(screen.width());
    if (r.left() + r.width() > screen.width())
        r.moveLeft((screen.width() - r.width()) / 2);
    return r;
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (formShown_)
        return;
    formShown_ = true;
    panel3Resize();
    if (others_.setup)
        others_.setup->restoreSwitches();
}

void MainWindow::formDestroy() {
    if (destroyed_)
        return;
    destroyed_ = true;
    writeScanTime(settings_, strip_->dwellTenths());
    writeScanRes(settings_, strip_->stepItem());
    shownRecord_ = nullptr;
    controlThread_->terminateAndWait();
    scans_->clearStored();
}

} // namespace kavro
