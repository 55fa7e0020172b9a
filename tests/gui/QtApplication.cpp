// One QApplication for the whole test program, on the offscreen platform.
#include <QApplication>
#include <gtest/gtest.h>

namespace {
class QtApplication : public testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_gui";
        static char* argv[] = {name, nullptr};
        app_ = new QApplication(argc, argv);
    }
    void TearDown() override { delete app_; }

private:
    QApplication* app_ = nullptr;
};

const auto* registered = testing::AddGlobalTestEnvironment(new QtApplication);
} // namespace
