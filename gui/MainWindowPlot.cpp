// The main window's calls into the plot and the regions panel.
#include "control/OperatorPort.h"
#include "control/TRS.h"
#include "gui/ControlStrip.h"
#include "gui/Dialogs.h"
#include "gui/MainWindow.h"
#include "gui/PagePrint.h"
#include "gui/PlotPanel.h"
#include "gui/PrintDialog.h"
#include "gui/RegionsEditor.h"
#include "gui/RegionsPanel.h"
#include "gui/ScanList.h"
#include "gui/StatusBlock.h"
#include "gui/widgets/SpeedButton.h"
#include "setup/RtgSettings.h"

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kavro {

void MainWindow::createPlot() {
    plot_ = new PlotPanel({panel1_, strip_->panel(), pointto_, zoomx_, zoomy_, unzoomx_, unzoomy_,
                           linebtn_, status_->readout(), strip_->rangeList()},
                          this);
    // A projector needs a heavier curve than a desk.
    plot_->setCurveWidth(int(std::lround(readPlotPercent(settings_) / 100.0)));
    regions_ = new RegionsPanel(panel5_, this);
    connect(plot_, &PlotPanel::rangeChosen, this, [this](int index) {
        if (scans_->current() == 0 && shownRecord_ && shownRecord_ == liveRecord_)
            port().postRangeChoice(std::uint8_t(index));
    });
    connect(regions_, &RegionsPanel::selected, this, &MainWindow::d1Click);
    connect(regions_, &RegionsPanel::editRequested, this, &MainWindow::rngbuttonClick);
    connect(print_, &QAbstractButton::clicked, this, &MainWindow::SpeedButton2Click);

    // Under the plot's header line (which names the beam), over the plot that stays empty
    // while it shows.
    hvNote_ = new QLabel(tr("HV is off: the detector counts nothing until HV is on"), panel1_);
    hvNote_->setObjectName("hvnote");
    hvNote_->setAlignment(Qt::AlignRight | Qt::AlignTop);
    hvNote_->setWordWrap(true);
    QFont bold = hvNote_->font();
    bold.setBold(true);
    hvNote_->setFont(bold);
    QPalette red = hvNote_->palette();
    red.setColor(QPalette::WindowText, QColor(255, 80, 80)); // red that reads on the green
    hvNote_->setPalette(red);
    hvNote_->hide();
}

void MainWindow::plotLayout() {
    plot_->layoutPlotArea();
    if (!hvNote_)
        return;
    constexpr int left = 440, top = 20; // past the axis labels, under the header
    hvNote_->setGeometry(left, top, std::max(panel1_->width() - left - 8, 0), 34);
    hvNote_->raise();
}

void MainWindow::plotApplyRecord(trecdata& record) {
    regions_->fillFromRecord(&record);
    std::uint8_t rangeChoice;
    std::int32_t currentRoi;
    {
        auto guard = record.lock();
        rangeChoice = record.rangeChoice;
        currentRoi = record.currentRoi;
    }
    regions_->pressByIndex(currentRoi + 1);
    strip_->rangeList()->setCurrentIndex(rangeChoice);
    plot_->selectRegion();
    plot_->rangeChange(false);
}

void MainWindow::plotNewReadings(TRS& trs) {
    if (trs.raiseAutoScale())
        plot_->rangeChange(false);
    const PositionSpan span = trs.takeCountedSpan();
    if (span.start == -1)
        return;
    std::int32_t lead;
    {
        auto guard = liveRecord_->lock();
        lead = liveRecord_->viewLead();
    }
    const std::int32_t offset = trs.effectiveOffset();
    plot_->drawSpan(span.start - lead - offset, span.end - lead - offset);
}

void MainWindow::regionsFillLive() {
    int shown;
    {
        auto guard = liveRecord_->lock();
        // The scan counts over the regions: show the first, not the whole arm range with the
        // peaks in a sliver.
        if (liveRecord_->currentRoi < 0 && liveRecord_->roiCount > 0)
            liveRecord_->selectRoi(0);
        shown = liveRecord_->currentRoi + 1;
    }
    regions_->fillFromRecord(liveRecord_);
    regions_->pressByIndex(shown);
    plot_->selectRegion();
}

void MainWindow::d1Click() {
    if (!shownRecord_)
        return;
    {
        auto guard = shownRecord_->lock();
        shownRecord_->selectRoi(regions_->pressedIndex() - 1);
    }
    plot_->selectRegion();
}

void MainWindow::rngbuttonClick() {
    if (!shownRecord_ || !others_.regionsEditor->edit(*shownRecord_))
        return;
    regions_->fillFromRecord(shownRecord_);
    regions_->pressByIndex(0);
    if (shownRecord_ == liveRecord_)
        port().storeRoisInImage();
    d1Click();
}

void MainWindow::SpeedButton2Click() {
    PrintDialog& dialog = *others_.print;
    if (dialog.exec() != QDialog::Accepted || !shownRecord_ || !dialog.prepareOutput())
        return;
    QPrinter& printer = dialog.printer();
    printer.setDocName("KAVRO DRIVER USB v2.44");
    const QString comment = scans_->comment();
    const QStringList lines =
        dialog.printComment() && !comment.isEmpty() ? comment.split('\n') : QStringList();
    const QString title = scans_->entryText(scans_->current());
    const auto failed = printPage(
        printer, [&](QPainter& painter, const QRect&) { plot_->paintPage(painter, title, lines); });
    if (!failed)
        return;
    if (failed->empty())
        dialogs_.error(this, tr("The printer could not be started."));
    else
        dialogs_.error(this, tr("The printout could not be saved.") + "\n" +
                                 QString::fromStdString(*failed));
}

} // namespace kavro
