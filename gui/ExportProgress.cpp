#include "gui/ExportProgress.h"

#include "scan/trecdata.h"

#include <QApplication>
#include <QProgressBar>

namespace kavro {

ExportProgress::ExportProgress(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("TForm5");
    setWindowTitle(tr("Exporting data to Excel"));
    setFixedSize(297, 33);
    bar_ = new QProgressBar(this);
    bar_->setObjectName("ProgressBar1");
    bar_->setGeometry(8, 8, 281, 17);
    bar_->setRange(0, sampleCount - 1);
}

void ExportProgress::begin() {
    bar_->setValue(0);
    if (parentWidget())
        move(parentWidget()->frameGeometry().topLeft() + QPoint(20, 40));
    show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ExportProgress::setPosition(int sampleIndex) {
    bar_->setValue(sampleIndex);
}

void ExportProgress::end() {
    hide();
}

} // namespace kavro
