// The main window: its controls, its creation and end, and its layout rules.
#include "gui/MainWindow.h"

#include "core/NumberText.h"
#include "core/Rounding.h"
#include "gui/ControlThread.h"
#include "gui/ExportProgress.h"
#include "gui/ScanFileDialogs.h"
#include "gui/SetupDialog.h"
#include "gui/Stepping.h"
#include "gui/widgets/ResizeHook.h"
#include "gui/widgets/SpeedButton.h"
#include "gui/widgets/SpinButton.h"
#include "setup/RtgSettings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QShowEvent>
#include <QStyleOption>
#include <QThread>
#include <algorithm>

namespace kavro {

namespace {
constexpr int bottomBarHeight = 37;
constexpr int controlStripHeight = 57;
constexpr int panel1Left = 8;
constexpr int panel1Top = 52;
const QColor plotGreen(0, 63, 0);

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y,
              int width = -1) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(x, y);
    if (width > 0)
        l->resize(width, 18);
    else
        l->adjustSize();
    return l;
}

QLabel* numberDisplay(QWidget* parent, const QString& name, const QString& text, int x, int y,
                      int width) {
    auto* l = label(parent, name, text, x, y, width);
    l->resize(width, 22);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    QFont font = l->font();
    font.setBold(true);
    font.setPointSize(10);
    l->setFont(font);
    return l;
}

SpeedButton* speedButton(QWidget* parent, const QString& name, const QString& text,
                         const QString& hint, int x, int y, int width = 26, int height = 26) {
    auto* b = new SpeedButton(name, parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setGeometry(x, y, width, height);
    return b;
}

SpeedButton* toggle(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                    int x, int y, bool down = false) {
    auto* b = speedButton(parent, name, text, hint, x, y);
    b->setCheckable(true);
    b->setChecked(down);
    return b;
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint, int x, int width) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    // as given, or wider where a language's caption needs it (the bar places by widths)
    const int caption = b->fontMetrics().horizontalAdvance(text) + 12;
    b->setGeometry(x, 6, std::max(width, caption), 26);
    return b;
}

QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items, int x, int y,
                    int width) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setGeometry(x, y, width, 22);
    // as given, or wider where an item needs it
    QStyleOptionComboBox option;
    option.initFrom(c);
    const int field =
        c->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c)
            .width();
    int widest = 0;
    for (const QString& item : items)
        widest = std::max(widest, c->fontMetrics().horizontalAdvance(item));
    c->resize(width + std::max(0, widest - field), 22);
    return c;
}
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
    buildStatusBlock();
    buildControlStrip();
    buildPlotButtons();
    buildScanList();
    buildCommandBar();
    createPlot();
    buildEvaluateButton();
    onResize(panel3_, [this] { panel3Resize(); });
    onResize(panel1_, [this] { panel1Resize(); });
    onResize(panel2_, [this] { panel2Resize(); });

    // Dwell time and angular resolution as the program was left.
    sfrq_->setText(displayText(readScanTime(settings_) / 10.0, 1, decimalSeparator_));
    st_->setCurrentIndex(readScanRes(settings_));

    controlThread_ =
        std::make_unique<ControlThread>(thread.link, thread.settingsPath, thread.safetyPath, *this);
    controlThread_->port().requestRebuild();
    controlThread_->start();
    QThread::yieldCurrentThread();

    lista_->setCurrentIndex(0);
    currentEntry_ = 0;
    showRecord(nullptr);

    if (const QScreen* screen = QApplication::primaryScreen())
        setGeometry(fitToScreen(geometry(), screen->availableSize()));
    range_->setCurrentIndex(0);
    connectHandlers();
}

MainWindow::~MainWindow() {
    formDestroy();
}

OperatorPort& MainWindow::port() {
    return controlThread_->port();
}

void MainWindow::attach(const OtherWindows& others) {
    others_ = others;
    connectScalarWindow();
    files_ = std::make_unique<ScanFileDialogs>(this, dialogs_, *others.exportProgress,
                                               decimalSeparator_, safetyPath_);
}

void MainWindow::buildStatusBlock() {
    label(panel3_, "Label1", tr("Intensity:"), 8, 6);
    cv_ = label(panel3_, "CV", "", 100, 6, 150);
    label(panel3_, "Label2", tr("Arm position:"), 260, 6);
    ca_ = label(panel3_, "CA", "", 350, 6, 130);
    label(panel3_, "Label9", tr("X-ray Tube Current:"), 490, 6);
    ci_ = label(panel3_, "CI", "", 620, 6, 140);
    label(panel3_, "Label12", tr("Detector HV:"), 8, 28);
    chv_ = label(panel3_, "CHV", "", 100, 28, 150);
    label(panel3_, "Label14", tr("Status:"), 260, 28);
    scanstate_ = label(panel3_, "scanstate", "", 350, 28, 260);
    label(panel3_, "Label5", tr("Data:"), 620, 28);
    coords_ = label(panel3_, "coords", "", 660, 28, 140);
    for (QLabel* text : {cv_, ca_, ci_, chv_, scanstate_}) {
        QFont bold = text->font();
        bold.setBold(true);
        text->setFont(bold);
    }
    help_ = speedButton(panel3_, "SpeedButton3", "?", tr("Opens help system"), 0, 4, 24, 24);
}

void MainWindow::buildControlStrip() {
    panel1_ = new QFrame(panel3_);
    panel1_->setObjectName("Panel1");
    panel1_->setAutoFillBackground(true);
    QPalette green = panel1_->palette();
    green.setColor(QPalette::Window, plotGreen);
    panel1_->setPalette(green);
    panel1_->move(panel1Left, panel1Top);

    panel4_ = new QWidget(panel1_);
    panel4_->setObjectName("Panel4");
    panel4_->setAutoFillBackground(true);
    QPalette plain = panel4_->palette();
    plain.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    panel4_->setPalette(plain);
    panel4_->resize(600, controlStripHeight);
    bevel1_ = new QFrame(panel4_);
    bevel1_->setObjectName("Bevel1");
    bevel1_->setFrameShape(QFrame::Box);
    bevel1_->setFrameShadow(QFrame::Sunken);
    bevel1_->move(0, 0);

    auto* dwellLabel = label(panel4_, "Label15", tr("Dwell time [s] "), 6, 4);
    sfrq_ = numberDisplay(panel4_, "sfrq", "1.0 ", 6, 24, 56);
    const int dwellTags[] = {100, 10, 1};
    for (int i = 0; i < 3; ++i)
        dwellSpins_[i] = new SpinButton(QString("SpinButton%1").arg(3 - i), dwellTags[i], panel4_);
    auto* stLabel = label(panel4_, "Label8", tr("Angular res. [deg]"), 122, 4);
    st_ = pickList(panel4_, "st", {tr("0.5 deg"), tr("0.2 deg"), tr("0.1 deg"), tr("0.05 deg")},
                   122, 24, 92);
    auto* tlLabel = label(panel4_, "Label11", tr("Experiment Length"), 234, 4);
    tl_ = label(panel4_, "tl", "", 222, 26, 96);
    tl_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* rangeLabel = label(panel4_, "Label6", tr("Range"), 340, 4);
    range_ = pickList(panel4_, "range",
                      {tr("auto"), tr("50 cps"), tr("100 cps"), tr("200 cps"), tr("500 cps"),
                       tr("1000 cps"), tr("2000 cps"), tr("5000 cps"), tr("10000 cps"),
                       tr("20000 cps"), tr("50000 cps")},
                      330, 24, 80);
    auto* hvLabel = label(panel4_, "Label13", tr("Detector HV [V]"), 416, 4);
    hvctrl_ = numberDisplay(panel4_, "HVctrl", "0", 416, 24, 48);
    const int hvTags[] = {40, 4};
    for (int i = 0; i < 2; ++i)
        hvSpins_[i] = new SpinButton(QString("SpinButton%1").arg(5 - i), hvTags[i], panel4_);
    hv_ = toggle(panel4_, "HV", tr("HV"), tr("Turn HV on/off"), 499, 23);
    hv_->resize(20, 24);

    // Columns side by side, each as wide as its caption or its controls, so no caption runs
    // into the next whatever the font.
    struct Column {
        QLabel* caption;
        std::vector<QWidget*> controls; // left to right under the caption
    };
    const Column columns[] = {
        {dwellLabel, {sfrq_, dwellSpins_[0], dwellSpins_[1], dwellSpins_[2]}},
        {stLabel, {st_}},
        {tlLabel, {tl_}},
        {rangeLabel, {range_}},
        {hvLabel, {hvctrl_, hvSpins_[0], hvSpins_[1], hv_}},
    };
    constexpr int gap = 6, spinGap = 1;
    int x = 6;
    for (const Column& column : columns) {
        column.caption->adjustSize();
        int controlsWidth = -spinGap;
        for (QWidget* control : column.controls)
            controlsWidth += control->width() + spinGap;
        column.caption->move(x, column.caption->y());
        int at = x;
        for (QWidget* control : column.controls) {
            control->move(at, control->y());
            at += control->width() + spinGap;
        }
        x += std::max(column.caption->width(), controlsWidth) + gap;
    }
    for (auto* spin : dwellSpins_)
        spin->move(spin->x(), 23);
    for (auto* spin : hvSpins_)
        spin->move(spin->x(), 23);
    bevel1_->resize(x - gap / 2, controlStripHeight);
    for (auto* spin : dwellSpins_)
        spin->setFocusProxy(sfrq_);
    for (auto* spin : hvSpins_)
        spin->setFocusProxy(sfrq_);

    panel5_ = new QWidget(panel3_);
    panel5_->setObjectName("Panel5");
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

void MainWindow::buildScanList() {
    label4_ = label(panel3_, "Label4", tr("View record"), 86, 0);
    lista_ = pickList(panel3_, "lista", {tr("Live at 0.5 deg angular res.")}, 160, 0, 360);
    lista_->setToolTip(tr("Select record to display"));
    lista_->setEditable(false);
    label3_ = label(panel3_, "Label3", tr("Comment"), 86, 0);
    comment_ = new QPlainTextEdit("comment", panel3_);
    comment_->setObjectName("comment");
    comment_->setTabChangesFocus(true); // a tab typed here would be saved into the record
    comment_->setGeometry(160, 0, 360, 28);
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
    panel1_->resize(w - 2 * panel1_->x(), h - 121);
    panel1Resize();
    const std::pair<SpeedButton*, SpeedButton*> columns[] = {
        {zoomx_, unzoomx_}, {zoomy_, unzoomy_}, {pointto_, linebtn_}};
    for (const auto& [upper, lower] : columns) {
        upper->move(upper->x(), h - upper->height() - 30);
        lower->move(lower->x(), upper->y() + upper->height());
    }
    label4_->move(label4_->x(), h - zoomx_->height() - 32);
    lista_->move(lista_->x(), h - zoomx_->height() - 32);
    label3_->move(label3_->x(), h + lista_->height() - zoomx_->height() - 30);
    comment_->move(comment_->x(), h + lista_->height() - zoomx_->height() - 30);
    help_->move(w - panel1_->x() - help_->width(), help_->y());
    const int left = panel1_->x() + bevel1_->width();
    panel5_->setGeometry(left, panel1_->y() + panel1_->height() - bevel1_->height(),
                         panel1_->x() + panel1_->width() - left,
                         h + bevel1_->height() - panel1_->height() - panel1_->y() - 1);
    panel5_->raise();
    plotRegionsLayout();
    placeEvaluateButton();
}

void MainWindow::panel1Resize() {
    panel4_->setGeometry(0, panel1_->height() - controlStripHeight, panel1_->width(),
                         controlStripHeight);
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
    writeScanTime(settings_, int(nint(displayedNumber(*sfrq_, decimalSeparator_) * 10)));
    writeScanRes(settings_, st_->currentIndex());
    shownRecord_ = nullptr;
    controlThread_->terminateAndWait();
    storedRecords_.clear();
}

} // namespace kavro
