// The scalar experiments' fit in the program as a class meets it: rows of a saved series
// added to the scalar window, the result line in the class's language.
#include "GuiTest.h"
#include "gui/ScalarWindow.h"
#include "scalar/ScalarTable.h"
#include "support/ExperimentData.h"

#include <QLabel>
#include <QRadioButton>

namespace kavro::test {
namespace {

struct Expected {
    const char* language;
    const char* plateau; // how the result line starts
    const char* refusal; // against the tube current, one current only
};

class ScalarFitTest : public GuiTest, public testing::WithParamInterface<Expected> {
protected:
    // Started in the language with the apparatus's settings shown (the state texts differ by
    // language).
    void startReady() {
        extraArguments = {"--language", GetParam().language};
        start();
        const auto ready = [&] {
            return button("rec")->isEnabled() && !window("TForm16")->isVisible() &&
                   main()->isEnabled();
        };
        // Ready twice, a moment apart, as startConnected waits (a corrected image reconnects).
        ASSERT_TRUE(waitFor(ready));
        settle(1500);
        ASSERT_TRUE(waitFor(ready));
    }
};

TEST_P(ScalarFitTest, TheResultLineSpeaksTheClasssLanguage) {
    const std::string saved = path("plateau.txt");
    ScalarTable table;
    for (double hv = 280; hv <= 760; hv += 20)
        table.appendResult({std::to_string(int(hv)) + " ", "N/A", "none", "E. S. 13", "0", 80},
                           10 * plateauRateCps(hv), '.'); // counted over the window's 1 s
    ASSERT_TRUE(table.exportTableToText(saved));

    startReady();
    control<QAbstractButton>("smode")->click();
    auto* scalar = window("TForm13");
    dialogs->files.push_back(FileChoice{QString::fromStdString(saved), 1});
    control<QAbstractButton>("loadTable", scalar)->click();
    auto* result = control<QLabel>("fitResult", scalar);
    control<QRadioButton>("mode0", scalar)->click();
    EXPECT_TRUE(result->text().startsWith(QString::fromUtf8(GetParam().plateau)))
        << result->text().toStdString();
    control<QRadioButton>("mode5", scalar)->click();
    EXPECT_EQ(result->text().toStdString(), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ScalarFitTest,
    testing::Values(
        Expected{"en", "Plateau 400 to 640 V, slope 3.00 ± 0.",
                 "No fit: the fit needs rows at 3 different tube currents; the table has 1"},
        Expected{"de", "Plateau 400 bis 640 V, Anstieg 3,00 ± 0,",
                 "Keine Anpassung: sie braucht Zeilen bei 3 verschiedenen Röhrenströmen; die "
                 "Tabelle hat 1"},
        Expected{"es", "Meseta de 400 a 640 V, pendiente 3,00 ± 0,",
                 "Sin ajuste: hacen falta filas a 3 corrientes del tubo distintas; la tabla "
                 "tiene 1"}),
    [](const auto& info) { return std::string(info.param.language); });

} // namespace
} // namespace kavro::test
