// The "Share" control on the real program: the server it starts, the window for the
// projector, and kavro --share.
#include "GuiTest.h"
#include "share/ShareServer.h"

#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <atomic>
#include <httplib.h>
#include <thread>

namespace kavro::test {
namespace {

class ShareWindowTest : public GuiTest {
protected:
    QWidget* shareWindow() { return window("ShareWindow"); }
    // The port and path of the address the window shows.
    std::pair<int, std::string> shownAddress() {
        const QRegularExpressionMatch m =
            QRegularExpression(R"(^http://[^:/]+:(\d+)(/[0-9a-f]{32}/)$)")
                .match(text("address", shareWindow()));
        EXPECT_TRUE(m.hasMatch()) << text("address", shareWindow()).toStdString();
        return {m.captured(1).toInt(), m.captured(2).toStdString()};
    }
    // scan.json as the page reads it, through loopback.
    httplib::Result get(const std::string& what) {
        const auto [port, path] = shownAddress();
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10, 0);
        return client.Get((path + what).c_str());
    }
};

TEST_F(ShareWindowTest, ShareStartsThePageAndStopSharingEndsIt) {
    startConnected();
    auto* share = control<QPushButton>("share");
    auto* evaluate = control<QPushButton>("evaluate");
    ASSERT_TRUE(share->isVisible());
    // Above "Evaluate" in the same free space, covering nothing.
    EXPECT_EQ(share->parentWidget(), evaluate->parentWidget());
    for (QWidget* other : share->parentWidget()->findChildren<QWidget*>()) {
        if (other != share && other->isVisible() && other->parentWidget() == share->parentWidget())
            EXPECT_FALSE(share->geometry().intersects(other->geometry()))
                << other->objectName().toStdString();
    }
    share->click();
    ASSERT_TRUE(shareWindow() && shareWindow()->isVisible());
    EXPECT_TRUE(text("listening", shareWindow()).contains("every network interface"));
    EXPECT_FALSE(control<QLabel>("qrcode", shareWindow())->pixmap().isNull());
    EXPECT_EQ(text("students", shareWindow()), "Students connected: 0");

    auto scan = get("scan.json");
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->status, 200);
    EXPECT_NE(scan->body.find("\"state\":\"" + text("scanstate").toStdString() + "\""),
              std::string::npos)
        << scan->body;
    EXPECT_NE(scan->body.find(R"("path":"current")"), std::string::npos);

    // A page open counts as a student while its event stream lasts.
    std::atomic<bool> leave = false;
    std::thread page([&, address = shownAddress()] {
        httplib::Client client("127.0.0.1", address.first);
        client.set_read_timeout(10, 0);
        client.Get((address.second + "events").c_str(),
                   [&](const char*, std::size_t) { return !leave.load(); });
    });
    EXPECT_TRUE(
        waitFor([&] { return text("students", shareWindow()) == "Students connected: 1"; }, 10000));
    leave = true;
    page.join();

    const auto port = shownAddress().first;
    control<QPushButton>("stopSharing", shareWindow())->click();
    EXPECT_FALSE(shareWindow()->isVisible());
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(2, 0);
    EXPECT_FALSE(client.Get("/"));
}

// On the projector: light on dark, everything inside the screen whatever the factor, and the
// window back as it was after Esc.
TEST_F(ShareWindowTest, PresentationModeFillsTheScreenReadablyAndEscRestoresTheWindow) {
    startConnected();
    control<QPushButton>("share")->click();
    QWidget* w = shareWindow();
    auto* address = control<QLabel>("address", w);
    w->setGeometry(100, 80, 600, 500);
    settle(100);
    const QRect before = w->geometry();
    const int normalPixels = address->font().pixelSize();
    const QRect screen = w->screen()->geometry();
    for (double factor : {1.0, 2.0, 4.0}) {
        control<QDoubleSpinBox>("scale", w)->setValue(factor);
        control<QPushButton>("presentation", w)->click();
        EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
        EXPECT_LE(w->width(), screen.width()) << factor;
        const QPalette colours = address->palette();
        EXPECT_LT(colours.color(QPalette::Window).lightness(), 60) << factor;
        EXPECT_GT(colours.color(QPalette::WindowText).lightness(), 200) << factor;
        EXPECT_GE(address->font().pixelSize(), normalPixels) << factor;
        for (const char* name : {"address", "students", "listening"}) {
            auto* line = control<QLabel>(name, w);
            EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(line->text()), screen.width())
                << name << " at " << factor;
        }
        auto* stop = control<QPushButton>("stopSharing", w);
        EXPECT_TRUE(screen.contains(QRect(stop->mapToGlobal(QPoint(0, 0)), stop->size())));

        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // As on the projector, the window has the keyboard (else Esc is the main window's Reset).
        w->activateWindow();
        ASSERT_TRUE(waitFor([&] { return w->isActiveWindow(); }, 5000));
        QCoreApplication::sendEvent(w, &escape);
        EXPECT_FALSE(w->windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(address->font().pixelSize(), normalPixels);
        EXPECT_EQ(w->geometry(), before) << factor;
        EXPECT_NE(address->palette().color(QPalette::Window).lightness(), 16);
    }
}

TEST_F(ShareWindowTest, ShareOnTheCommandLineStartsAtOnceOnTheGivenAddress) {
    program = std::make_unique<Program>(QStringList{"kavro", "--simulate", "--settings",
                                                    QString::fromStdString(settingsFile()),
                                                    "--share", "127.0.0.1:0"},
                                        std::make_unique<FakeDialogs>());
    ASSERT_TRUE(shareWindow()->isVisible());
    EXPECT_TRUE(text("address", shareWindow()).startsWith("http://127.0.0.1:"));
    EXPECT_TRUE(text("listening", shareWindow()).contains("127.0.0.1 only"));
    const auto page = get("");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("<canvas id=\"plot\""), std::string::npos);
    for (const char* bad : {"localhost:", "127.0.0.1:70000", "[::1]"})
        EXPECT_THROW(Program(QStringList{"kavro", "--simulate", "--share", bad}),
                     std::invalid_argument)
            << bad;
}

} // namespace
} // namespace kavro::test
