// The Duane-Hunt limit in the evaluation window of the real program: scans of Kramers'
// continuum loaded as a class would load them, one with its voltage in the comment and one
// typed, in English and in a language with the decimal comma.
#include "GuiTest.h"
#include "gui/EvaluationWindow.h"
#include "gui/widgets/NumberField.h"
#include "plot/Worksheet.h"
#include "scan/ScanFile.h"
#include "support/ExperimentData.h"
#include "support/SimulatedSpectra.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace kavro::test {
namespace {

struct Expected {
    const char* language;
    const char* at35; // the comment's scan's line, from its start to its hc/eU
    const char* at25; // the typed one's, from "at" on
    const char* planckEnd;
    const char* startsAbove; // the refusal of a scan begun above its limit
    const char* zero;        // of a voltage of 0
};

class EvaluationContinuumTest : public GuiTest, public testing::WithParamInterface<Expected> {
protected:
    void saveContinuum(double kv, double fromDeg, const std::string& comment,
                       const std::string& name) {
        const analysis::Spectrum s =
            countedScan([kv](double a) { return continuumCps(a, kv); }, fromDeg, 20, 0.1, 2.0, 11);
        auto record = recordOf(s);
        record->comment = comment;
        ASSERT_TRUE(writeScanFile(*record, path(name)));
        dialogs->files.push_back(FileChoice{QString::fromStdString(path(name)), 1});
        control<QAbstractButton>("BitBtn5")->click();
    }
    NumberField* voltageField(const QString& scan) {
        for (auto* field : evaluation->findChildren<NumberField*>("tubeVoltage"))
            if (field->property("scan").toString().startsWith(scan))
                return field;
        ADD_FAILURE() << scan.toStdString();
        return nullptr;
    }
    void type(NumberField* field, const QString& text) {
        field->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !window()->evaluating(); }, 20000));
    }
    EvaluationWindow* window() { return static_cast<EvaluationWindow*>(evaluation); }
    QStringList lines() {
        return evaluation->findChild<QLabel*>("duaneHuntResult")->text().split('\n');
    }

    QWidget* evaluation = nullptr;
};

TEST_P(EvaluationContinuumTest, EachScansLimitAtItsVoltageAndPlancksConstant) {
    const Expected& e = GetParam();
    extraArguments = {"--language", e.language};
    start();
    ASSERT_TRUE(waitFor([&] {
        return button("rec")->isEnabled() && !GuiTest::window("TForm16")->isVisible() &&
               main()->isEnabled();
    }));
    saveContinuum(35, 4, "NaCl, 35 kV, 1 mA", "u35.rtg");
    saveContinuum(25, 4, "NaCl", "u25.rtg");
    saveContinuum(35, 8, "35 kV", "late.rtg");
    control<QPushButton>("evaluate")->click();
    evaluation = GuiTest::window("EvaluationWindow");
    ASSERT_TRUE(evaluation && evaluation->isVisible());
    auto* scans = evaluation->findChild<QListWidget*>("scans");
    for (int i = 0; i < scans->count(); ++i)
        if (!scans->item(i)->text().startsWith("Live"))
            scans->item(i)->setCheckState(Qt::Checked);
    evaluation->findChild<QCheckBox*>("duaneHunt")->click();
    ASSERT_TRUE(waitFor([&] { return !window()->evaluating(); }, 20000));

    // The comment's voltage is in its field; the other is typed with the language's separator.
    EXPECT_EQ(voltageField("u35.rtg")->text(),
              QString(e.zero).contains(',') ? "35,0 kV" : "35.0 kV");
    EXPECT_EQ(voltageField("u25.rtg")->value(), 0.0);
    type(voltageField("u25.rtg"),
         QString("24") + (QString(e.zero).contains(',') ? "," : ".") + "8");
    EXPECT_EQ(voltageField("u25.rtg")->value(), 24.8);
    type(voltageField("u25.rtg"), "25");

    const QStringList shown = lines();
    ASSERT_EQ(shown.size(), 4) << shown.join('|').toStdString();
    const auto lineOf = [&](const char* scan) {
        for (const QString& line : shown)
            if (line.startsWith(scan))
                return line;
        return QString();
    };
    // λmin within a few tenths of a pm of hc/eU, its uncertainty given.
    const QString at35 = lineOf("u35.rtg");
    EXPECT_TRUE(at35.contains(QString::fromUtf8(e.at35))) << at35.toStdString();
    const QRegularExpression lambda(
        QString::fromUtf8("λmin = (\\d+)[.,](\\d+) ± (\\d+)[.,](\\d+) pm"));
    for (const auto& [scan, expected] : {std::pair{"u35.rtg", 35.42}, {"u25.rtg", 49.59}}) {
        const auto m = lambda.match(lineOf(scan));
        ASSERT_TRUE(m.hasMatch()) << lineOf(scan).toStdString();
        const double found = (m.captured(1) + "." + m.captured(2)).toDouble();
        const double u = (m.captured(3) + "." + m.captured(4)).toDouble();
        EXPECT_GT(u, 0.0);
        EXPECT_LT(std::abs(found - expected), std::max(4 * u, 0.2)) << lineOf(scan).toStdString();
    }
    EXPECT_TRUE(lineOf("u25.rtg").contains(QString::fromUtf8(e.at25)))
        << lineOf("u25.rtg").toStdString();
    EXPECT_EQ(lineOf("late.rtg").section(": ", 1, -1).toStdString(), e.startsAbove);
    // h from the two fitted scans, against the exact value.
    const QRegularExpression planck(
        QString::fromUtf8("^h = \\((\\d)[.,](\\d+) ± (\\d)[.,](\\d+)\\)·10⁻³⁴ J s"));
    const auto h = planck.match(shown.back());
    ASSERT_TRUE(h.hasMatch()) << shown.back().toStdString();
    EXPECT_TRUE(shown.back().endsWith(QString::fromUtf8(e.planckEnd)))
        << shown.back().toStdString();
    const double planckE34 = (h.captured(1) + "." + h.captured(2)).toDouble();
    const double uE34 = (h.captured(3) + "." + h.captured(4)).toDouble();
    EXPECT_LT(std::abs(planckE34 - 6.62607015), 4 * uE34 + 0.01) << shown.back().toStdString();

    // The plot marks the fitted onsets; the worksheet and the presentation carry the lines.
    const auto& spectra = window()->plotRequest().spectra;
    EXPECT_EQ(std::ranges::count_if(
                  spectra, [](const EvaluatedSpectrum& s) { return s.continuumLimit.has_value(); }),
              2);
    EXPECT_TRUE(window()->worksheet().duaneHunt.contains(shown.back()));
    if (const char* shot = std::getenv("KAVRO_SCREENSHOT"))
        evaluation->grab().save(QString("%1/duane-hunt-%2.png").arg(shot, e.language));
    window()->setPresenting(true);
    EXPECT_TRUE(evaluation->findChild<QLabel*>("lessonResult")
                    ->text()
                    .remove(QChar(0x200B))
                    .contains(shown.back()));
    if (const char* shot = std::getenv("KAVRO_SCREENSHOT")) {
        evaluation->grab().save(QString("%1/duane-hunt-presenting-%2.png").arg(shot, e.language));
        QImage page(1240, 1754, QImage::Format_RGB32); // A4 at 150 dpi
        page.fill(Qt::white);
        QPainter painter(&page);
        paintWorksheet(painter, QRectF(page.rect()), window()->worksheet());
        page.save(QString("%1/duane-hunt-worksheet-%2.png").arg(shot, e.language));
    }
    window()->setPresenting(false);

    // A voltage of 0 is refused for that scan alone; one voltage left gives no h.
    type(voltageField("u25.rtg"), "0");
    const QStringList refused = lines();
    ASSERT_EQ(refused.size(), 4) << refused.join('|').toStdString();
    EXPECT_TRUE(refused.filter("u25.rtg")
                    .value(0)
                    .section(": ", 1, -1)
                    .startsWith(QString::fromUtf8(e.zero)))
        << refused.join('|').toStdString();
    EXPECT_FALSE(refused.back().startsWith("h = ")) << refused.back().toStdString();
    EXPECT_TRUE(refused.filter("u35.rtg").value(0).contains(QString::fromUtf8(e.at35)));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, EvaluationContinuumTest,
    testing::Values(Expected{"en", "λmin = 35.", " at 25.0 kV (hc/eU: 49.59 pm)",
                             "(6.62607015·10⁻³⁴ J s)",
                             "the scan starts above λmin: start it lower than 2θ = 6.2°",
                             "a tube voltage of 0.0 kV gives no limit"},
                    Expected{"de", "λmin = 35,", " bei 25,0 kV (hc/eU: 49,59 pm)",
                             "(6,62607015·10⁻³⁴ J s)",
                             "der Scan beginnt oberhalb von λmin: beginnen Sie ihn unter 2θ = 6,2°",
                             "eine Röhrenspannung von 0,0 kV ergibt keine Grenze"}),
    [](const auto& info) { return std::string(info.param.language); });

} // namespace
} // namespace kavro::test
