#pragma once

#include <QApplication>
#include <cstdlib>

namespace kavro::test {

// One offscreen application for all window tests of the program.
inline QApplication& guiApp() {
    static int argc = 1;
    static char name[] = "test_gui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A first member or base that makes sure the application exists before any widget.
struct WithGuiApp {
    WithGuiApp() { guiApp(); }
};

} // namespace kavro::test
