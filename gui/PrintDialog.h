#pragma once

#include <QDialog>
#include <QPrinter>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace kavro {

class Dialogs;

// TForm6: printer, orientation and whether the comment is printed. Where no printer is
// installed the list offers "PDF file", so a scan can always be printed.
class PrintDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* pdfEntry = QT_TR_NOOP("PDF file");

    PrintDialog(QWidget* parent, Dialogs& dialogs);

    QPrinter& printer() { return printer_; }
    bool printComment() const;
    // Right before printing: for "PDF file" asks where the page goes; false when cancelled.
    bool prepareOutput();

private:
    void printerChosen();     // ComboBox1Change
    void setupClicked();      // BitBtn1Click
    void orientationChosen(); // RadioGroup1Click
    bool pdfChosen() const;

    Dialogs& dialogs_;
    QPrinter printer_{QPrinter::HighResolution};
    QComboBox* printers_;
    QRadioButton* portrait_;
    QRadioButton* landscape_;
    QCheckBox* comment_;
    QPushButton* print_;
};

} // namespace kavro
