// The real file dialogs (Qt's own QFileDialog offscreen), typed into as a user would.
#include "GuiTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <deque>
#include <filesystem>

namespace kavro::test {
namespace {

// The operator at the real dialogs: types into the name box of each file dialog as it
// shows and answers each message box, from queues the test fills.
class FileDialogTest : public GuiTest {
protected:
    struct Typing {
        QStringList lines;                      // each typed, then Return
        std::function<void(QFileDialog&)> look; // sees the dialog before the last line
    };

    void startOperating() {
        startConnected(nullptr, true);
        auto* timer = new QTimer(main());
        QObject::connect(timer, &QTimer::timeout, [this] { operate(); });
        timer->start(20);
        // A dialog nobody could answer fails the test instead of waiting for ever.
        QTimer::singleShot(120000, main(), [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) {
                    ADD_FAILURE() << "left unanswered: " << dialog->windowTitle().toStdString();
                    dialog->reject();
                }
        });
    }
    QString folder() const { return QString::fromStdString(path("")); }

    std::deque<Typing> typings;
    QPointer<QFileDialog> typedInto;
    QString lastLine;
    QElapsedTimer sinceTyped;
    std::deque<QMessageBox::StandardButton> answers;
    QStringList boxes; // the texts of the message boxes shown

private:
    // Types a line into the name box and presses Return, with the completer's popup closed
    // so it cannot take the Return.
    static void enter(QLineEdit& name, const QString& line) {
        name.setText(line);
        if (name.completer() && name.completer()->popup())
            name.completer()->popup()->hide();
        QTest::keyClick(&name, Qt::Key_Return);
    }

    void operate() {
        // Only from inside a dialog's own event loop: answered while exec() is still showing
        // it, the dialog would close before that loop starts, and the loop wait for ever.
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                boxes << box->text();
                if (answers.empty()) {
                    ADD_FAILURE() << "unexpected: " << box->text().toStdString();
                    box->reject();
                } else {
                    box->button(answers.front())->click();
                    answers.pop_front();
                }
                return;
            }
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (!dialog)
                continue;
            if (typings.empty()) {
                // A busy machine can still be filling the folder's list when the last line
                // comes: a user would press Return again.
                if (dialog == typedInto && sinceTyped.elapsed() > 2000) {
                    enter(*dialog->findChild<QLineEdit*>("fileNameEdit"), lastLine);
                    sinceTyped.restart();
                }
                continue;
            }
            const Typing typing = typings.front();
            typings.pop_front();
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            for (qsizetype i = 0; i < typing.lines.size(); ++i) {
                if (i + 1 == typing.lines.size() && typing.look)
                    typing.look(*dialog);
                enter(*name, typing.lines[i]);
            }
            typedInto = dialog;
            lastLine = typing.lines.back();
            sinceTyped.start();
            return;
        }
    }
};

// The files the open dialog lists, once its folder has been read.
QStringList offered(QFileDialog& dialog) {
    auto* view = dialog.findChild<QAbstractItemView*>("listView");
    QStringList names;
    waitFor(
        [&] {
            names.clear();
            const QModelIndex root = view->rootIndex();
            for (int r = 0; r < view->model()->rowCount(root); ++r) {
                const QModelIndex index = view->model()->index(r, 0, root);
                if (view->model()->flags(index) & Qt::ItemIsEnabled)
                    names << index.data().toString();
            }
            return !names.isEmpty();
        },
        5000);
    return names;
}

TEST_F(FileDialogTest, SavesANameTypedWithoutExtensionAndLoadsItInLowerCase) {
    startOperating();
    // Saved under the scan-file type, "x" becomes "x.rtg".
    typings.push_back({{folder() + "x"}, {}});
    control<QAbstractButton>("BitBtn4")->click();
    EXPECT_TRUE(std::filesystem::exists(path("x.rtg")));
    EXPECT_FALSE(std::filesystem::exists(path("x")));
    EXPECT_TRUE(boxes.isEmpty());

    // Again: the dialog finds no "x.RTG" to ask about, the program asks about "x.rtg".
    const auto saved = std::filesystem::last_write_time(path("x.rtg"));
    typings.push_back({{folder() + "x"}, {}});
    answers.push_back(QMessageBox::No);
    control<QAbstractButton>("BitBtn4")->click();
    EXPECT_EQ(boxes, QStringList{"x.rtg already exists. Replace it?"});
    EXPECT_EQ(std::filesystem::last_write_time(path("x.rtg")), saved);

    // The open dialog's "*.RTG" offers it; the user goes to the folder, then types its name.
    QStringList seen;
    typings.push_back({{folder(), "x.rtg"}, [&](QFileDialog& dialog) { seen = offered(dialog); }});
    control<QAbstractButton>("BitBtn5")->click();
    EXPECT_TRUE(seen.contains("x.rtg")) << seen.join(", ").toStdString();
    ASSERT_EQ(list("lista")->count(), 2);
    EXPECT_TRUE(list("lista")->itemText(1).startsWith("x.rtg: "))
        << list("lista")->itemText(1).toStdString();
}

} // namespace
} // namespace kavro::test
