#pragma once

#include "FakeDialogs.h"
#include "gui/EventWait.h"
#include "gui/MainWindow.h"
#include "gui/Program.h"
#include "gui/widgets/SpeedButton.h"
#include "gui/widgets/SpinButton.h"
#include "sim/Apparatus.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QToolButton>
#include <functional>
#include <memory>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace kavro::test {

// Runs the window thread's events until `done` holds; false when it did not within the time.
inline bool waitFor(const std::function<bool()>& done, int ms = 30000) {
    return processEventsUntil(done, ms);
}

// Lets the window thread run for a while (for checks that something does not happen).
inline void settle(int ms = 300) {
    waitFor([] { return false; }, ms);
}

inline void pick(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}

inline void spin(QWidget* window, const QString& name, bool up, int times = 1) {
    auto* button = window->findChild<SpinButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    for (int i = 0; i < times; ++i)
        (up ? button->upButton() : button->downButton())->click();
}

// The whole program on the simulated apparatus, its settings file and safety copy in the
// test's own folder, every question answered by `dialogs`.
class GuiTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(path("data")));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(path("config")));
    }
    void TearDown() override {
        program.reset();
        TempDirTest::TearDown();
    }

    // On `simulated` when given (its faults set before the start), with the real dialogs
    // when `realDialogs`.
    void start(std::shared_ptr<Apparatus> simulated = nullptr, bool realDialogs = false) {
        std::unique_ptr<Dialogs> answers;
        if (realDialogs) {
            answers = std::make_unique<QtDialogs>();
            dialogs = nullptr;
        } else {
            auto fake = std::make_unique<FakeDialogs>();
            dialogs = fake.get();
            answers = std::move(fake);
        }
        program = std::make_unique<Program>(QStringList{"kavro", "--simulate", "--settings",
                                                        QString::fromStdString(settingsFile())} +
                                                extraArguments,
                                            std::move(answers), std::move(simulated));
    }
    QStringList extraArguments; // more on the command line ("--language", "de")
    std::string settingsFile() const { return path("rtg.ini"); }

    // Started, connected, the apparatus's settings shown and the initialising notice gone.
    void startConnected(std::shared_ptr<Apparatus> simulated = nullptr, bool realDialogs = false) {
        start(std::move(simulated), realDialogs);
        const auto ready = [&] {
            return button("rec")->isEnabled() && !window("TForm16")->isVisible() &&
                   main()->isEnabled() && text("scanstate").startsWith("Idle") &&
                   list("lista")->itemText(0).startsWith("Live at 0.1/");
        };
        // An image the thread corrects reconnects once more: ready twice, a moment apart.
        ASSERT_TRUE(waitFor(ready)) << text("scanstate").toStdString();
        settle(1500);
        ASSERT_TRUE(waitFor(ready)) << text("scanstate").toStdString();
    }

    QWidget* main() { return window("TForm1"); }
    QWidget* window(const QString& name) { return program->window(name); }
    template <class T = QWidget> T* control(const QString& name, QWidget* in = nullptr) {
        auto* found = (in ? in : main())->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    SpeedButton* button(const QString& name) { return control<SpeedButton>(name); }
    QComboBox* list(const QString& name) { return control<QComboBox>(name); }
    QString text(const QString& name, QWidget* in = nullptr) {
        return control<QLabel>(name, in)->text();
    }

    std::unique_ptr<Program> program;
    FakeDialogs* dialogs = nullptr;
};

} // namespace kavro::test
