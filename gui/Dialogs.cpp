#include "gui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace kavro {

void Dialogs::error(QWidget* parent, const QString& text, const QString& caption) {
    message(parent, caption, text, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok);
}

QMessageBox::StandardButton Dialogs::question(QWidget* parent, const QString& caption,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton,
                                              QMessageBox::Icon icon) {
    return message(parent, caption, text, buttons, icon, defaultButton);
}

QStringList qtNameFilters(const QString& filters) {
    const QStringList parts = filters.split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& name = parts[i];
        const QString& pattern = parts[i + 1];
        out << (name.contains('(') ? name : name + " (" + pattern + ")");
    }
    return out;
}

QMessageBox::StandardButton QtDialogs::message(QWidget* parent, const QString& caption,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::Icon icon,
                                               QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, caption, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    const int result = box.exec();
    return QMessageBox::StandardButton(result);
}

namespace {
std::optional<FileChoice> runFileDialog(QWidget* parent, const FileRequest& request,
                                        QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setOption(QFileDialog::ReadOnly, false);
    const QStringList names = qtNameFilters(request.filters);
    dialog.setNameFilters(names);
    const int selected =
        std::clamp(request.selectedType, 1, int(std::max<qsizetype>(1, names.size())));
    if (!names.isEmpty())
        dialog.selectNameFilter(names[selected - 1]);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.suffixForType) {
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog, &request, names](const QString& filter) {
                             dialog.setDefaultSuffix(
                                 request.suffixForType(int(names.indexOf(filter)) + 1));
                         });
    }
    if (!request.proposedName.isEmpty())
        dialog.selectFile(request.proposedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return FileChoice{dialog.selectedFiles().first(),
                      int(names.indexOf(dialog.selectedNameFilter())) + 1};
}
} // namespace

std::optional<FileChoice> QtDialogs::saveFile(QWidget* parent, const FileRequest& request) {
    return runFileDialog(parent, request, QFileDialog::AcceptSave);
}

std::optional<FileChoice> QtDialogs::openFile(QWidget* parent, const FileRequest& request) {
    return runFileDialog(parent, request, QFileDialog::AcceptOpen);
}

bool QtDialogs::printerSetup(QWidget* parent, QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool QtDialogs::choosePrinter(QWidget* parent, QPrinter& printer) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogs::beep() {
    QApplication::beep();
}

} // namespace kavro
