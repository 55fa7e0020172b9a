#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace kavro {

class Apparatus;
class Dialogs;
class HintSwitch;
class MainWindow;
class MoveArmShortcut;
class ProfileFile;
class SetupDialog;
class Translators;

// The desktop program: every window, created once in the program's order, the control
// thread started by the main window, and the main window shown. Its destruction is the
// program's end.
class Program {
public:
    // The command line, program name first. Throws std::invalid_argument, with the line to
    // show, for a bad one.
    explicit Program(const QStringList& arguments);
    // The same with the questions and file dialogs answered by `dialogs`; under --simulate
    // on `simulated` when given (a test's, its faults set before the start).
    Program(const QStringList& arguments, std::unique_ptr<Dialogs> dialogs,
            std::shared_ptr<Apparatus> simulated = nullptr);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The text --help or --version asks for, printed instead of starting; nullopt otherwise.
    // Throws as the constructor does for a bad command line, so it can be told before the
    // window system is reached.
    static std::optional<QString> informationFor(const QStringList& arguments);

    MainWindow& mainWindow() { return *main_; }
    // One of the program's windows by its name ("TForm4"); null when there is none.
    QWidget* window(const QString& objectName) const;

private:
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<Translators> translators_;
    std::unique_ptr<ProfileFile> settings_;
    std::unique_ptr<HintSwitch> hints_;
    MainWindow* main_ = nullptr;
    SetupDialog* setup_ = nullptr;
    std::unique_ptr<MoveArmShortcut> shortcut_;
};

} // namespace kavro
