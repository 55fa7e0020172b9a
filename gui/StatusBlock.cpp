// The main window's status block.
#include "gui/StatusBlock.h"

#include "gui/widgets/Controls.h"
#include "gui/widgets/SpeedButton.h"

#include <QApplication>
#include <QLabel>

namespace kavro {

namespace {
void setTextIfChanged(QLabel* label, const QString& text) {
    if (label->text() != text)
        label->setText(text);
}

QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// Changes a copy of the label's palette, so its other colour roles stay as they are.
void setTextColour(QLabel* label, const QColor& colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}
} // namespace

StatusBlock::StatusBlock(QWidget* panel3, QObject* parent) : QObject(parent) {
    label(panel3, "Label1", tr("Intensity:"), 8, 6);
    cv_ = label(panel3, "CV", "", 100, 6, 150);
    label(panel3, "Label2", tr("Arm position:"), 260, 6);
    ca_ = label(panel3, "CA", "", 350, 6, 130);
    label(panel3, "Label9", tr("X-ray Tube Current:"), 490, 6);
    ci_ = label(panel3, "CI", "", 620, 6, 140);
    label(panel3, "Label12", tr("Detector HV:"), 8, 28);
    chv_ = label(panel3, "CHV", "", 100, 28, 150);
    label(panel3, "Label14", tr("Status:"), 260, 28);
    scanstate_ = label(panel3, "scanstate", "", 350, 28, 260);
    label(panel3, "Label5", tr("Data:"), 620, 28);
    coords_ = label(panel3, "coords", "", 660, 28, 140);
    // The plot's readout, coords_, is left out and keeps the normal weight.
    for (QLabel* text : {cv_, ca_, ci_, chv_, scanstate_}) {
        QFont bold = text->font();
        bold.setBold(true);
        text->setFont(bold);
    }
    // Stands at x 0 until placeHelp() moves it to the right edge.
    help_ = speedButton(panel3, "SpeedButton3", "?", tr("Opens help system"), 0, 4, 24, 24);
    connect(help_, &SpeedButton::clicked, this, &StatusBlock::helpRequested);
}

bool StatusBlock::show(const StatusTexts& texts) {
    // Read at each call, so a label that was red or grey returns to the application's present text
    // colour.
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    setTextColour(ca_, texts.atLimit ? QColor(Qt::red) : normal);
    setTextIfChanged(ca_, texts.arm);
    setTextIfChanged(cv_, texts.intensity);
    // Compared before the text is set; afterwards the two would be equal and the caller would
    // never hear of a change.
    const bool currentChanged = ci_->text() != texts.current;
    if (currentChanged)
        ci_->setText(texts.current);
    setTextIfChanged(chv_, texts.voltage);
    const QColor grey(Qt::gray);
    // The label's own colour remembers which HV state was last shown, so the palette is set just
    // when the HV goes on or off.
    if (texts.hvOn && textColour(chv_) == grey)
        setTextColour(chv_, normal);
    else if (!texts.hvOn && textColour(chv_) != grey)
        setTextColour(chv_, grey);
    return currentChanged;
}

// Replaces the whole text, including a safety copy note; showSafetyCopyProblem() has to follow for
// the note to come back.
void StatusBlock::showScanState(const QString& stateText) {
    setTextIfChanged(scanstate_, stateText);
}

void StatusBlock::showSafetyCopyProblem(const std::string& problem) {
    const QString safetyCopyNote = tr(" (safety copy failed)");
    // An earlier note is cut off first, so repeated failures do not pile up: "Idle (safety copy
    // failed)" becomes "Idle" and then gets one note again. An empty problem leaves the bare
    // state, clears the tooltip and takes the red away.
    QString state = scanstate_->text();
    if (state.endsWith(safetyCopyNote))
        state.chop(safetyCopyNote.size());
    const QString shown = problem.empty() ? state : state + safetyCopyNote;
    setTextIfChanged(scanstate_, shown);
    scanstate_->setToolTip(QString::fromStdString(problem));
    setTextColour(scanstate_, problem.empty() ? QApplication::palette().color(QPalette::WindowText)
                                              : QColor(Qt::red));
}

QString StatusBlock::currentText() const {
    return ci_->text();
}

void StatusBlock::placeHelp(int right) {
    // With a right edge of 800 and a button 24 wide, x becomes 776; the height in the panel stays.
    help_->move(right - help_->width(), help_->y());
}

} // namespace kavro
