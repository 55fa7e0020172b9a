#pragma once

#include "gui/WindowThreadCalls.h"

#include <QDialog>
#include <functional>
#include <thread>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kavro {

// About and diagnostics: the program's version and what stands between this computer and
// the apparatus (converters, rights, drivers, services, the udev rule). The examination
// greets converters for seconds, so it runs on a thread of its own and the windows stay live.
class DiagnosticsWindow : public QDialog {
    Q_OBJECT
public:
    // `linkOpenHere` tells whether the program is connected: a converter it holds is not
    // greeted, and while it is connected none is, so the examination never takes the
    // apparatus from the control thread. `simulated`: the program runs on its simulator,
    // which holds no converter.
    DiagnosticsWindow(QWidget* mainWindow, std::function<bool()> linkOpenHere, bool simulated);
    ~DiagnosticsWindow() override;
    DiagnosticsWindow(const DiagnosticsWindow&) = delete;
    DiagnosticsWindow& operator=(const DiagnosticsWindow&) = delete;

    // Shows the window and examines, unless an examination is under way.
    void examine();
    bool examining() const { return examining_; }
    QString reportText() const;

private:
    void showReport(const QString& text);

    std::function<bool()> linkOpenHere_;
    bool simulated_;
    QPlainTextEdit* report_;
    QPushButton* again_;
    WindowThreadCalls calls_;
    std::thread worker_;
    bool examining_ = false;
};

} // namespace kavro
