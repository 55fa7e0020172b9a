#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace kavro {

// A file dialog as the program asks for it. Filters are given as the program lists its
// file types, "Name (*.EXT)|*.EXT|Other|*.x": pairs of a shown name and a pattern.
struct FileRequest {
    QString filters;
    QString proposedName;  // without extension; empty for none
    int selectedType = 1;  // 1-based, as the chosen type is reported
    QString defaultSuffix; // for a name typed without extension ("RTG")
    bool confirmOverwrite = true;
    bool fileMustExist = false; // open dialogs
    // The dialog's default extension for a newly chosen type (1-based); may be empty.
    std::function<QString(int type)> suffixForType;
};

struct FileChoice {
    QString path;
    int type = 1; // 1-based index of the chosen file type
};

// Questions, notices and file dialogs, one injectable service: the program asks through
// QtDialogs; a test answers through a fake of its own.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box: caption, text, buttons, icon and default button; returns the button
    // pressed (Cancel or Escape when it was closed otherwise).
    virtual QMessageBox::StandardButton message(QWidget* parent, const QString& caption,
                                                const QString& text,
                                                QMessageBox::StandardButtons buttons,
                                                QMessageBox::Icon icon,
                                                QMessageBox::StandardButton defaultButton) = 0;
    // nullopt when cancelled.
    virtual std::optional<FileChoice> saveFile(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<FileChoice> openFile(QWidget* parent, const FileRequest& request) = 0;
    // The platform's printer set-up (page, orientation); false when cancelled.
    virtual bool printerSetup(QWidget* parent, QPrinter& printer) = 0;
    // The platform's print dialog: the printer from the installed ones (or the file the
    // printer is set to write), pages and orientation; false when cancelled.
    virtual bool choosePrinter(QWidget* parent, QPrinter& printer) = 0;
    // The error beep of a refused entry.
    virtual void beep() = 0;

    // Shorthands for the boxes the program shows.
    void error(QWidget* parent, const QString& text, const QString& caption = "Error");
    QMessageBox::StandardButton question(QWidget* parent, const QString& caption,
                                         const QString& text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton,
                                         QMessageBox::Icon icon = QMessageBox::Warning);
};

// The real dialogs: QMessageBox, QFileDialog, QPageSetupDialog, QPrintDialog.
class QtDialogs final : public Dialogs {
public:
    QMessageBox::StandardButton message(QWidget* parent, const QString& caption,
                                        const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon,
                                        QMessageBox::StandardButton defaultButton) override;
    std::optional<FileChoice> saveFile(QWidget* parent, const FileRequest& request) override;
    std::optional<FileChoice> openFile(QWidget* parent, const FileRequest& request) override;
    bool printerSetup(QWidget* parent, QPrinter& printer) override;
    bool choosePrinter(QWidget* parent, QPrinter& printer) override;
    void beep() override;
};

// "A (*.X)|*.X|B|*.y" -> {"A (*.X)", "B (*.y)"}: Qt's name filters, the pattern added to a
// name that does not show it.
QStringList qtNameFilters(const QString& filters);

} // namespace kavro
