#pragma once

#include <QDialog>

class QProgressBar;

namespace kavro {

// "Exporting data to Excel": shown beside the main window while a workbook is written.
class ExportProgress : public QDialog {
    Q_OBJECT
public:
    explicit ExportProgress(QWidget* mainWindow);

    // Shown 20 pixels right of and 40 below the main window's top left corner, at 0.
    void begin();
    void setPosition(int sampleIndex);
    void end();

private:
    QProgressBar* bar_;
};

} // namespace kavro
