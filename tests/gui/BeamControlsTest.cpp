// The filter and the radiator in the main window, as a teacher sets them before a scan.
#include "GuiTest.h"
#include "core/Real6.h"
#include "gui/widgets/NumberField.h"
#include "scan/trecdata.h"

#include <QLineEdit>
#include <QTest>

namespace kavro::test {
namespace {

constexpr int nickel = 6, zinc = 8; // filterNames, radiatorNames

class BeamControlsTest : public GuiTest, public testing::WithParamInterface<const char*> {
protected:
    // Started in the language, the apparatus's settings shown (the texts differ by language).
    void startReady() {
        extraArguments = {"--language", GetParam()};
        start();
        const auto ready = [&] {
            return button("rec")->isEnabled() && control<QWidget>("setup")->isEnabled() &&
                   !window("TForm16")->isVisible() && main()->isEnabled();
        };
        // An image the thread corrects reconnects once more, showing the apparatus's
        // settings again: ready twice, a moment apart, as startConnected waits.
        ASSERT_TRUE(waitFor(ready));
        settle(1500);
        ASSERT_TRUE(waitFor(ready));
    }
    template <class F> auto live(F read) {
        trecdata* record = program->mainWindow().liveRecord();
        auto guard = record->lock();
        return read(*record);
    }
};

TEST_P(BeamControlsTest, FilterAndThicknessAreSetHereAndShownInTheScalarWindow) {
    startReady();
    pick(list("beamFilter"), nickel);
    auto* thickness = control<NumberField>("beamThickness");
    thickness->setFocus();
    thickness->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(thickness, "0,02");
    QTest::keyClick(thickness, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] {
        return live([](const trecdata& r) {
            return r.filter == nickel && std::abs(fromReal6(r.filterThickness) - 0.02) < 1e-9;
        });
    }));
    auto* scalar = window("TForm13"); // its lists follow once the thread has shown the change
    EXPECT_TRUE(waitFor([&] { return control<QLineEdit>("ft", scalar)->text() == "0,02"; }));
    EXPECT_EQ(control<QComboBox>("fs", scalar)->currentIndex(), nickel);
}

TEST_P(BeamControlsTest, ARadiatorInTheBeamIsNamedBeforeTheScanStarts) {
    startReady();
    pick(list("beamRadiator"), zinc);
    ASSERT_TRUE(
        waitFor([&] { return live([](const trecdata& r) { return r.radiator == zinc; }); }));
    dialogs->answers = {QMessageBox::No};
    button("rec")->click();
    ASSERT_EQ(dialogs->shown.size(), 1u);
    EXPECT_TRUE(dialogs->shown[0].text.contains(" Zn ")) << dialogs->shown[0].text.toStdString();
    EXPECT_EQ(dialogs->shown[0].defaultButton, QMessageBox::No);
    settle();
    EXPECT_FALSE(button("rec")->isChecked());
    EXPECT_EQ(button("rec")->tag(), 0);

    pick(list("beamRadiator"), 0); // N/A: nothing to say
    ASSERT_TRUE(waitFor([&] { return live([](const trecdata& r) { return r.radiator == 0; }); }));
    button("rec")->click();
    EXPECT_EQ(dialogs->shown.size(), 1u);
    EXPECT_TRUE(button("rec")->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Languages, BeamControlsTest, testing::Values("de", "es"));

} // namespace
} // namespace kavro::test
