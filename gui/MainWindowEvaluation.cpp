// The main window's way into the evaluation window: the "Evaluate" button, set above the
// regions panel's "Edit ROI" in space no other control uses, and the scan list it evaluates.
#include "gui/EvaluationWindow.h"
#include "gui/MainWindow.h"
#include "gui/ScanList.h"

#include <QPushButton>

namespace kavro {

void MainWindow::buildEvaluateButton() {
    evaluate_ = new QPushButton(tr("E&valuate"), panel5_);
    evaluate_->setObjectName("evaluate");
    evaluate_->setToolTip(tr("Peaks, wavelengths and energies of the shown scan"));
    QFont bold = evaluate_->font();
    bold.setBold(true);
    evaluate_->setFont(bold);
    connect(evaluate_, &QPushButton::clicked, this, [this] {
        if (others_.evaluation)
            others_.evaluation->open();
    });
}

void MainWindow::placeEvaluateButton() {
    const auto* editRoi = panel5_->findChild<QPushButton*>("rngbutton");
    evaluate_->setGeometry(editRoi->x(), editRoi->y() - editRoi->height() - 6, editRoi->width(),
                           editRoi->height());
}

std::vector<ScanEntry> MainWindow::scanEntries() const {
    return scans_->entries(shownRecord_);
}

} // namespace kavro
