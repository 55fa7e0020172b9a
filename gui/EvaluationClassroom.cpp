// The evaluation window in a lesson: the presentation mode for a projector and the
// worksheet printed for the class.
#include "gui/Dialogs.h"
#include "gui/EvaluationWindow.h"
#include "gui/PagePrint.h"
#include "gui/Presentation.h"
#include "gui/widgets/NumberField.h"
#include "plot/ShownText.h"
#include "scan/ScanConditions.h"
#include "scan/trecdata.h"
#include "setup/RtgSettings.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace kavro {

QWidget* EvaluationWindow::buildClassroom() {
    presentation_ = std::make_unique<Presentation>(*this);
    auto* group = new QGroupBox(tr("Classroom"));
    heading_ = new QLineEdit;
    heading_->setObjectName("worksheetHeading");
    heading_->setPlaceholderText(tr("School, class, teacher"));
    heading_->setToolTip(tr("The first line of the printed worksheet"));
    presentationScale_ = new NumberField(decimalSeparator_);
    presentationScale_->setObjectName("presentationScale");
    presentationScale_->setToolTip(tr("How much larger fonts and lines are in the presentation"));
    presentationScale_->setRange(1.0, 4.0);
    presentationScale_->setSingleStep(0.5);
    presentationScale_->setDecimals(1);
    presentationScale_->setSuffix(" ×");
    presentationScale_->setValue(2.0);
    present_ = new QPushButton(tr("Presentation &mode"));
    present_->setObjectName("presentation");
    present_->setToolTip(
        tr("The plot alone, full screen, large and in high contrast (Esc leaves)"));
    present_->setCheckable(true);
    printWorksheet_ = new QPushButton(tr("Pr&int worksheet..."));
    printWorksheet_->setObjectName("printWorksheet");
    printWorksheet_->setToolTip(
        tr("One page for the class: conditions, plot, peak table and lines for names"));
    for (QPushButton* b : {present_, printWorksheet_})
        b->setAutoDefault(false);

    auto* form = new QFormLayout(group);
    form->addRow(tr("Heading"), heading_);
    form->addRow(tr("Size"), presentationScale_);
    form->addRow(present_);
    form->addRow(printWorksheet_);

    connect(present_, &QPushButton::toggled, this, &EvaluationWindow::setPresenting);
    connect(printWorksheet_, &QPushButton::clicked, this, &EvaluationWindow::printWorksheet);
    connect(heading_, &QLineEdit::editingFinished, this, [this] {
        if (settings_)
            writeWorksheetHeading(*settings_, heading_->text().toStdString());
    });
    connect(presentationScale_, &QDoubleSpinBox::valueChanged, this, [this](double factor) {
        if (settings_)
            writePresentationPercent(*settings_, int(std::lround(factor * 100)));
        if (presenting())
            setPresenting(true); // takes the new size at once
    });
    return group;
}

void EvaluationWindow::useSettings(ProfileFile& settings) {
    settings_ = &settings;
    const QSignalBlocker quietHeading(heading_), quietScale(presentationScale_);
    heading_->setText(QString::fromStdString(readWorksheetHeading(settings)));
    presentationScale_->setValue(readPresentationPercent(settings) / 100.0);
}

bool EvaluationWindow::presenting() const {
    return presentation_->active();
}

void EvaluationWindow::setPresenting(bool on) {
    const double factor = presentationScale_->value();
    sideBox_->setVisible(!on);
    peaksBox_->setVisible(!on);
    request_.styleScale = on ? factor : 1.0;
    request_.highContrast = on;
    if (on)
        presentation_->enter(factor);
    else
        presentation_->leave();
    const QSignalBlocker quiet(present_);
    present_->setChecked(on);
    showLessonResult();
    plot_->update();
}

QString EvaluationWindow::conditionsOfTableScan() const {
    const std::size_t s = tableSpectrum();
    if (s >= request_.spectra.size())
        return {};
    const QString name = QString::fromStdString(request_.spectra[s].name);
    for (const ScanEntry& entry : scans_())
        if (entry.name == name && entry.record) {
            ScanConditions conditions;
            {
                auto guard = entry.record->lock();
                conditions = scanConditionsOf(*entry.record);
            }
            return shownText(conditionsText(conditions, decimalSeparator_));
        }
    return {};
}

WorksheetContent EvaluationWindow::worksheet() const {
    WorksheetContent content;
    content.heading = heading_->text();
    content.date = QDate::currentDate();
    content.conditions = conditionsOfTableScan();
    content.plot = request_;
    content.plot.styleScale = 1.0; // paper is not a projector
    content.plot.highContrast = false;
    content.tableSpectrum = tableSpectrum();
    return content;
}

void EvaluationWindow::printWorksheet() {
    if (request_.spectra.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Without a printer the page goes to a PDF file, asked for first.
        FileRequest request;
        request.filters = tr("PDF file (*.pdf)|*.pdf");
        request.proposedName = tr("worksheet");
        request.defaultSuffix = "pdf";
        const auto choice = dialogs_.saveFile(this, request);
        if (!choice)
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(withSuffix(*choice, {"pdf"}).path);
    }
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName("kavro worksheet");
    if (!dialogs_.choosePrinter(this, printer))
        return;
    const WorksheetContent content = worksheet();
    const auto failed = printPage(printer, [&](QPainter& painter, const QRect& printable) {
        // The painter's origin is the printable area's corner.
        paintWorksheet(painter, QRectF(QPointF(0, 0), printable.size()), content);
    });
    if (failed)
        dialogs_.error(this,
                       tr("The worksheet could not be printed.") +
                           (failed->empty() ? QString() : "\n" + QString::fromStdString(*failed)));
}

} // namespace kavro
