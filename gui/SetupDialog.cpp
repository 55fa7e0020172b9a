#include "gui/SetupDialog.h"

#include "control/OperatorPort.h"
#include "core/HighVoltage.h"
#include "core/Rounding.h"
#include "gui/LanguageChoice.h"
#include "gui/Stepping.h"
#include "gui/widgets/SpinButton.h"
#include "setup/RtgSettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

namespace kavro {

namespace {
constexpr std::int64_t rangeEnd = 13000;  // 130 degrees, in hundredths
constexpr std::int64_t rangeWidth = 1000; // the range is at least 10 degrees wide

QGroupBox* group(QWidget* parent, const QString& name, int y, int height) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(name);
    box->setGeometry(8, y, 317, height);
    return box;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption,
                    const QString& hint, const QRect& geometry) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setGeometry(geometry);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption, int y) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setGeometry(10, y, 300, 20);
    return box;
}
} // namespace

SetupDialog::SetupDialog(QWidget* mainWindow, OperatorPort& port, ProfileFile& settings,
                         char decimalSeparator, Surroundings surroundings)
    : QDialog(mainWindow), port_(port), settings_(settings), decimalSeparator_(decimalSeparator),
      surroundings_(std::move(surroundings)) {
    setObjectName("TForm4");
    setWindowTitle(tr("Setup"));
    setFixedSize(333, 383);
    setWindowModality(Qt::ApplicationModal);

    auto* arm = group(this, "GroupBox1", 4, 44);
    newArmPos_ = angleDisplay(arm, "Newarmpos", 10, 12);
    addSpins(newArmPos_, {6, 5, 4}, {500, 50, 5}, 104, 12,
             [this](int d, int tag) { armAngleStep(d, tag); });
    auto* setArm = button(arm, "BitBtn3", tr("Set arm pos."), tr("Set arm angle to a given value"),
                          {180, 12, 128, 26});
    connect(setArm, &QPushButton::clicked, this, [this] {
        port_.postDeclarePosition(
            std::int32_t(nint(displayedHundredths(*newArmPos_, decimalSeparator_) / 5.0)));
    });

    auto* calibration = group(this, "GroupBox2", 52, 40);
    auto* coarse = button(calibration, "BitBtn9", tr("Coarse angle calibration"),
                          tr("Locate arm position."), {10, 8, 297, 26});
    connect(coarse, &QPushButton::clicked, this, [this] { port_.postCoarseCalibration(); });

    auto* range = group(this, "GroupBox3", 96, 76);
    auto* start = new QLabel(tr("Start"), range);
    start->setGeometry(10, 8, 40, 16);
    auto* end = new QLabel(tr("End"), range);
    end->setGeometry(10, 42, 40, 16);
    loangl_ = angleDisplay(range, "loangl", 50, 6);
    addSpins(loangl_, {9, 8, 7}, {500, 50, 5}, 144, 6,
             [this](int d, int tag) { rangeStartStep(d, tag); });
    hiangl_ = angleDisplay(range, "hiangl", 50, 40);
    addSpins(hiangl_, {12, 11, 10}, {500, 50, 5}, 144, 40,
             [this](int d, int tag) { rangeEndStep(d, tag); });
    auto* setRange = button(range, "BitBtn5", tr("Set phys. arm rng."), "", {202, 24, 110, 26});
    connect(setRange, &QPushButton::clicked, this, [this] {
        port_.postArmRange(
            std::int32_t(nint(displayedHundredths(*loangl_, decimalSeparator_) / 5.0)),
            std::int32_t(nint(displayedHundredths(*hiangl_, decimalSeparator_) / 5.0)));
    });

    auto* hv = group(this, "GroupBox4", 176, 44);
    hvlon_ = checkBox(hv, "hvlon", tr("Detector HV limit  [V]"), 12);
    hvlon_->setGeometry(10, 12, 160, 20);
    hvLimit_ = angleDisplay(hv, "HVctrl", 180, 10);
    hvLimit_->setText("0");
    {
        const int numbers[] = {14, 13};
        const int tags[] = {50, 5};
        for (int i = 0; i < 2; ++i) {
            auto* spin = new SpinButton(QString("SpinButton%1").arg(numbers[i]), tags[i], hv);
            spin->move(274 + 18 * i, 10);
            connect(spin, &SpinButton::upClicked, this,
                    [this, spin] { hvLimitStep(+1, spin->tag()); });
            connect(spin, &SpinButton::downClicked, this,
                    [this, spin] { hvLimitStep(-1, spin->tag()); });
        }
    }
    connect(hvlon_, &QCheckBox::toggled, this, &SetupDialog::hvlonClick);

    auto* switches = group(this, "GroupBox5", 224, 74);
    shints_ = checkBox(switches, "shints", tr("Show hints"), 6);
    acoarses_ = checkBox(switches, "acoarses", tr("Automatic coarse arm caibration"), 28);
    acoarses_->setToolTip(tr("Execute coarse arm calibration before each ful scan"));
    showwarn_ = checkBox(switches, "showwarn", tr("Warn on new experiment erases old one"), 50);
    connect(shints_, &QCheckBox::toggled, this, [this](bool on) { surroundings_.showHints(on); });
    connect(acoarses_, &QCheckBox::toggled, this, [this](bool on) { port_.postAutoCoarse(on); });

    (new LanguageChoice(this, settings_))->setGeometry(8, 302, 317, 44);

    auto* close = button(this, "BitBtn1", tr("Close"), "", {250, 351, 75, 26});
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

QLabel* SetupDialog::angleDisplay(QWidget* parent, const QString& name, int x, int y) {
    auto* display = new QLabel(parent);
    display->setObjectName(name);
    display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display->setFrameShape(QFrame::Panel);
    display->setFrameShadow(QFrame::Sunken);
    QFont bold = display->font();
    bold.setBold(true);
    display->setFont(bold);
    display->setGeometry(x, y, 90, 24);
    return display;
}

void SetupDialog::addSpins(QLabel* display, const int (&numbers)[3], const int (&tags)[3], int x,
                           int y, const std::function<void(int, int)>& step) {
    for (int i = 0; i < 3; ++i) {
        auto* spin = new SpinButton(QString("SpinButton%1").arg(numbers[i]), tags[i],
                                    display->parentWidget());
        spin->move(x + 18 * i, y);
        connect(spin, &SpinButton::upClicked, this, [step, spin] { step(+1, spin->tag()); });
        connect(spin, &SpinButton::downClicked, this, [step, spin] { step(-1, spin->tag()); });
    }
}

void SetupDialog::restoreSwitches() {
    shints_->setChecked(readShowHints(settings_));
    showwarn_->setChecked(readShowWarns(settings_));
    surroundings_.showHints(shints_->isChecked());
}

void SetupDialog::saveSwitches() {
    writeShowHints(settings_, shints_->isChecked());
    writeShowWarns(settings_, showwarn_->isChecked());
}

bool SetupDialog::warnsBeforeErasing() const {
    return showwarn_->isChecked();
}

void SetupDialog::showAngle(QLabel* display, std::int64_t hundredths) {
    display->setText(displayText(hundredths / 100.0, 2, decimalSeparator_));
}

void SetupDialog::openWith(std::int32_t armMinStored, std::int32_t armMaxStored, bool autoCoarse,
                           std::int32_t armPosition, std::int32_t effectiveOffset) {
    showAngle(loangl_, armMinStored * 5);
    showAngle(hiangl_, armMaxStored * 5);
    acoarses_->setChecked(autoCoarse);
    const std::int32_t shown = armPosition < armMinStored   ? armMinStored
                               : armPosition > armMaxStored ? armMaxStored
                                                            : armPosition - effectiveOffset;
    showAngle(newArmPos_, std::int64_t(shown) * 5);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    show();
}

void SetupDialog::showStoredLimit(int volts, bool on) {
    hvLimit_->setText(displayText(std::int64_t(volts)));
    hvlon_->setChecked(on);
}

void SetupDialog::armAngleStep(int direction, int hundredths) {
    const auto view = port_.view();
    stepArmAngle(*newArmPos_, decimalSeparator_, direction, hundredths, view.lowerLimitPosition,
                 view.upperLimitPosition);
}

void SetupDialog::rangeStartStep(int direction, int hundredths) {
    const std::int64_t v = displayedHundredths(*loangl_, decimalSeparator_);
    const std::int64_t e = displayedHundredths(*hiangl_, decimalSeparator_);
    const auto next = direction < 0
                          ? stepDown(v, hundredths, 0, false)
                          : stepUp(v, hundredths, std::max<std::int64_t>(e - rangeWidth, 0), true);
    if (next)
        showAngle(loangl_, *next);
}

void SetupDialog::rangeEndStep(int direction, int hundredths) {
    const std::int64_t v = displayedHundredths(*hiangl_, decimalSeparator_);
    const std::int64_t s = displayedHundredths(*loangl_, decimalSeparator_);
    const auto next = direction < 0 ? stepDown(v, hundredths, s + rangeWidth, false)
                                    : stepUp(v, hundredths, rangeEnd, true);
    if (next)
        showAngle(hiangl_, *next);
}

void SetupDialog::hvLimitStep(int direction, int volts) {
    const auto v = std::int64_t(displayedNumber(*hvLimit_, decimalSeparator_));
    const auto next = direction < 0 ? stepDown(v, volts, 0, false)
                                    : stepUp(v, volts, HighVoltage::maxVolts, true);
    if (!next)
        return;
    hvLimit_->setText(displayText(*next));
    port_.postHvLimit(HighVoltage::fromVolts(int(*next)));
    if (direction < 0)
        lowerHvToLimit();
}

void SetupDialog::lowerHvToLimit() {
    const auto limit = int(displayedNumber(*hvLimit_, decimalSeparator_));
    if (hvlon_->isChecked() && limit < surroundings_.mainHv())
        surroundings_.lowerHv(limit);
}

void SetupDialog::hvlonClick() {
    lowerHvToLimit();
    port_.postHvLimitOn(hvlon_->isChecked());
}

} // namespace kavro
