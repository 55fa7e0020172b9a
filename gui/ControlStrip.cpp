// The control strip under the plot.
#include "gui/ControlStrip.h"

#include "core/Rounding.h"
#include "gui/Stepping.h"
#include "gui/widgets/Controls.h"
#include "gui/widgets/SpeedButton.h"
#include "gui/widgets/SpinButton.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <algorithm>
#include <vector>

namespace kavro {

namespace {
constexpr double minDwell = 0.1, maxDwell = 300;
constexpr std::int32_t stepOfItem[] = {10, 4, 2, 1};

int itemOfStep(std::int32_t step) {
    switch (step) {
    case 1:
        return 3;
    case 2:
        return 2;
    case 4:
        return 1;
    default:
        return 0;
    }
}
} // namespace

ControlStrip::ControlStrip(QWidget* panel1, char decimalSeparator,
                           std::function<std::optional<HighVoltage>()> hvLimit, QObject* parent)
    : QObject(parent), decimalSeparator_(decimalSeparator), hvLimit_(std::move(hvLimit)),
      panel1_(panel1) {
    panel4_ = new QWidget(panel1);
    panel4_->setObjectName("Panel4");
    panel4_->setAutoFillBackground(true);
    QPalette plain = panel4_->palette();
    plain.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    panel4_->setPalette(plain);
    panel4_->resize(600, height);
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
    layoutColumns(dwellLabel, stLabel, tlLabel, rangeLabel, hvLabel);

    for (auto* spin : dwellSpins_) {
        connect(spin, &SpinButton::upClicked, this, [this, spin] { dwellStep(+1, spin->tag()); });
        connect(spin, &SpinButton::downClicked, this, [this, spin] { dwellStep(-1, spin->tag()); });
    }
    for (auto* spin : hvSpins_) {
        connect(spin, &SpinButton::upClicked, this, [this, spin] { hvStep(+1, spin->tag()); });
        connect(spin, &SpinButton::downClicked, this, [this, spin] { hvStep(-1, spin->tag()); });
    }
    connect(st_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index <= 3)
            emit angularStepChosen(stepOfItem[index]);
    });
    connect(hv_, &SpeedButton::clicked, this, [this] { emit hvSwitched(hv_->isChecked()); });
}

// Columns side by side, each as wide as its caption or its controls, so no caption runs into
// the next whatever the font.
void ControlStrip::layoutColumns(QLabel* dwellLabel, QLabel* stLabel, QLabel* tlLabel,
                                 QLabel* rangeLabel, QLabel* hvLabel) {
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
    bevel1_->resize(x - gap / 2, height);
    for (auto* spin : dwellSpins_)
        spin->setFocusProxy(sfrq_);
    for (auto* spin : hvSpins_)
        spin->setFocusProxy(sfrq_);
}

int ControlStrip::bevelWidth() const {
    return bevel1_->width();
}

void ControlStrip::placeAtBottom() {
    panel4_->setGeometry(0, panel1_->height() - height, panel1_->width(), height);
}

std::int32_t ControlStrip::dwellTenths() const {
    return std::int32_t(nint(displayedNumber(*sfrq_, decimalSeparator_) * 10));
}

void ControlStrip::showDwellTenths(std::int32_t tenths) {
    sfrq_->setText(displayText(tenths / 10.0, 1, decimalSeparator_));
}

void ControlStrip::dwellStep(int direction, int tag) {
    double t = displayedNumber(*sfrq_, decimalSeparator_);
    if (direction > 0 && t == maxDwell)
        return;
    t = std::clamp(t + direction * tag / 10.0, minDwell, maxDwell);
    sfrq_->setText(displayText(t, 1, decimalSeparator_));
    emit dwellChosen(std::int32_t(nint(t * 10)));
}

int ControlStrip::stepItem() const {
    return st_->currentIndex();
}

void ControlStrip::showStep(std::int32_t angularStep) {
    st_->setCurrentIndex(itemOfStep(angularStep));
}

void ControlStrip::showStepItem(int item) {
    st_->setCurrentIndex(item);
}

void ControlStrip::showRemaining(const QString& text) {
    tl_->setText(text);
}

void ControlStrip::clearRemaining() {
    tl_->clear();
}

int ControlStrip::hvVolts() const {
    return int(displayedNumber(*hvctrl_, decimalSeparator_));
}

void ControlStrip::showHvVolts(int volts) {
    hvctrl_->setText(displayText(std::int64_t(volts)));
}

QString ControlStrip::hvText() const {
    return hvctrl_->text();
}

void ControlStrip::showHvText(const QString& text) {
    hvctrl_->setText(text);
}

void ControlStrip::hvStep(int direction, int tag) {
    const int v = steppedHvVolts(hvVolts(), tag, direction > 0, hvLimit_());
    showHvVolts(v);
    emit hvChosen(v, hvctrl_->text());
}

bool ControlStrip::hvDown() const {
    return hv_->isChecked();
}

void ControlStrip::setHvDown(bool down) {
    if (hv_->isChecked() != down)
        hv_->setChecked(down);
}

void ControlStrip::setRecordSettingsEnabled(bool enabled) {
    for (auto* spin : dwellSpins_)
        spin->setEnabled(enabled);
    for (auto* spin : hvSpins_)
        spin->setEnabled(enabled);
    st_->setEnabled(enabled);
}

void ControlStrip::setDwellEnabled(bool enabled) {
    sfrq_->setEnabled(enabled);
}

} // namespace kavro
