#include "gui/PrintDialog.h"

#include "gui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

namespace kavro {

PrintDialog::PrintDialog(QWidget* parent, Dialogs& dialogs) : QDialog(parent), dialogs_(dialogs) {
    setObjectName("TForm6");
    setWindowTitle(tr("Print"));
    setFixedSize(386, 136);

    auto* label = new QLabel(tr("Select printer"), this);
    label->setObjectName("Label1");
    label->setGeometry(8, 8, 200, 16);
    printers_ = new QComboBox(this);
    printers_->setObjectName("ComboBox1");
    printers_->setGeometry(8, 26, 280, 24);
    auto* setup = new QPushButton(tr("Setup"), this);
    setup->setObjectName("BitBtn1");
    setup->setGeometry(300, 26, 78, 25);

    auto* orientation = new QGroupBox(tr("Orientation"), this);
    orientation->setObjectName("RadioGroup1");
    orientation->setGeometry(8, 58, 180, 70);
    portrait_ = new QRadioButton(tr("Portrait"), orientation);
    landscape_ = new QRadioButton(tr("Landscape"), orientation);
    auto* radios = new QVBoxLayout(orientation);
    radios->addWidget(portrait_);
    radios->addWidget(landscape_);
    landscape_->setChecked(true);

    comment_ = new QCheckBox(tr("Print comment"), this);
    comment_->setObjectName("CheckBox1");
    comment_->setGeometry(200, 64, 180, 20);
    comment_->setChecked(true);
    print_ = new QPushButton(tr("Print"), this);
    print_->setObjectName("BitBtn2");
    print_->setGeometry(200, 100, 85, 27);
    print_->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("BitBtn3");
    cancel->setGeometry(293, 100, 85, 27);

    connect(print_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(setup, &QPushButton::clicked, this, &PrintDialog::setupClicked);
    connect(portrait_, &QRadioButton::clicked, this, &PrintDialog::orientationChosen);
    connect(landscape_, &QRadioButton::clicked, this, &PrintDialog::orientationChosen);

    // FormCreate
    print_->setEnabled(false);
    QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        names << tr(pdfEntry);
    printers_->addItems(names);
    print_->setEnabled(true);
    const int current = printers_->findText(QPrinterInfo::defaultPrinterName());
    printers_->setCurrentIndex(std::max(current, 0));
    printerChosen();
    printer_.setPageOrientation(QPageLayout::Landscape);
    connect(printers_, &QComboBox::currentIndexChanged, this, &PrintDialog::printerChosen);
}

bool PrintDialog::printComment() const {
    return comment_->isChecked();
}

bool PrintDialog::prepareOutput() {
    if (!pdfChosen())
        return true;
    FileRequest request;
    request.filters = tr("PDF file (*.pdf)|*.pdf");
    request.defaultSuffix = "pdf";
    const auto choice = dialogs_.saveFile(this, request);
    if (!choice)
        return false;
    printer_.setOutputFileName(choice->path);
    return true;
}

bool PrintDialog::pdfChosen() const {
    return printers_->currentText() == tr(pdfEntry);
}

void PrintDialog::printerChosen() {
    if (printers_->currentIndex() < 0)
        return;
    if (pdfChosen()) {
        printer_.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer_.setOutputFormat(QPrinter::NativeFormat);
        printer_.setPrinterName(printers_->currentText());
    }
    orientationChosen();
}

void PrintDialog::setupClicked() {
    dialogs_.printerSetup(this, printer_);
    const bool landscape = printer_.pageLayout().orientation() == QPageLayout::Landscape;
    (landscape ? landscape_ : portrait_)->setChecked(true);
}

void PrintDialog::orientationChosen() {
    printer_.setPageOrientation(landscape_->isChecked() ? QPageLayout::Landscape
                                                        : QPageLayout::Portrait);
}

} // namespace kavro
