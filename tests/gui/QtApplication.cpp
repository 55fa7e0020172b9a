// One QApplication for the whole test program, offscreen, with the "C" decimal point; it
// exists before the first test and goes with the last.
#include "core/NumberText.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

class QtApplication : public testing::Environment {
public:
    void SetUp() override {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The windows speak English here whatever the system's language; a test that wants
        // another asks for it (--language).
        qputenv("LANGUAGE", "en");
        app_ = std::make_unique<QApplication>(argc_, argv_);
        kavro::pinNumericLocale();
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[9] = "test_gui";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

const auto* const environment = testing::AddGlobalTestEnvironment(new QtApplication);

} // namespace
