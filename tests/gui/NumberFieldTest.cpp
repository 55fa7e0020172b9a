// Numbers typed as the class's language writes them, in every window's number fields.
#include "gui/widgets/NumberField.h"

#include "GuiTest.h"
#include "ScalarHarness.h"
#include "gui/Language.h"
#include "gui/RegionsEditor.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <cmath>

namespace kavro::test {
namespace {

// Typed over the field's whole text, then Enter.
void typeInto(NumberField* field, const QString& text) {
    field->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

TEST(NumberRule, ReadsTheLanguagesSeparatorAndTheOtherWhereItCannotBeThousands) {
    struct Case {
        char separator;
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {',', "0,02", 0.02},     {',', "0.02", 0.02},     {',', "285,5", 285.5},
        {',', " 1 2,5 ", 12.5},  {',', "-3,5e1", -35},    {',', "4", 4},
        {',', "28.595", {}}, // a German thousands' separator: 28595 or 28.595?
        {',', "1.234,5", {}},    {',', "12,5x", {}},      {',', "", {}},
        {',', "e5", {}},         {',', "1,2,3", {}},      {',', "1e", {}},
        {'.', "285,5", 285.5},   {'.', "0,02", 0.02},     {'.', "1,000", {}},
        {'.', "28.595", 28.595}, {'.', "1.5E-3", 0.0015},
    };
    for (const Case& c : cases) {
        const NumberRule rule(c.separator);
        const auto read = rule.read(c.text);
        EXPECT_EQ(read.has_value(), c.value.has_value()) << c.separator << " " << c.text;
        if (read && c.value) {
            EXPECT_NEAR(*read, *c.value, 1e-12) << c.text;
        }
        EXPECT_EQ(rule.problem(c.text).isEmpty(), c.value.has_value()) << c.text;
    }
}

TEST(NumberRule, SaysWhatItExpectsInTheLanguagesForm) {
    const NumberRule comma(',');
    EXPECT_EQ(comma.problem("12,5x"), "\"12,5x\" is not a number. Type digits with \",\" as the "
                                      "decimal separator, for example 12,5.");
    EXPECT_TRUE(comma.problem("28.595").contains("two ways"));
    EXPECT_EQ(NumberRule('.').outside(10, 5000, 2), "Type a number from 10.00 to 5000.00.");
    EXPECT_EQ(comma.text(285.5, 2), "285,50");
}

// A field typed into as an operator does, in the language with the decimal comma.
class Field : public ::testing::Test {
protected:
    void SetUp() override {
        field.setRange(10, 5000);
        field.setDecimals(2);
        field.setSuffix(" pm");
        field.setKeyboardTracking(false);
        field.setValue(282.01);
        field.show();
        field.setFocus();
    }
    void type(const QString& text) { typeInto(&field, text); }
    NumberField field{','};
    QSignalSpy refusals{&field, &NumberField::refused};
};

TEST_F(Field, TakesBothSeparatorsAndShowsItsOwn) {
    type("285,5");
    EXPECT_DOUBLE_EQ(field.value(), 285.5);
    EXPECT_EQ(field.text(), "285,50 pm");
    type("290.25");
    EXPECT_DOUBLE_EQ(field.value(), 290.25);
    EXPECT_EQ(refusals.count(), 0);
}

TEST_F(Field, KeepsWhatItCannotReadAndSaysWhy) {
    for (const auto& [typed, message] : {std::pair<QString, QString>{"28x5", "not a number"},
                                         {"5", "from 10,00 to 5000,00"},
                                         {"1.000", "two ways"}}) {
        type(typed);
        EXPECT_DOUBLE_EQ(field.value(), 282.01) << typed.toStdString();
        EXPECT_EQ(field.findChild<QLineEdit*>()->text(), typed + " pm"); // nothing dropped
        ASSERT_FALSE(refusals.isEmpty());
        EXPECT_TRUE(refusals.takeLast().at(0).toString().contains(message)) << typed.toStdString();
    }
}

// The windows' number fields follow the language chosen, not the system's locale (the tests'
// system is English).
class NumberEntry : public GuiTest, public testing::WithParamInterface<const char*> {};

TEST_P(NumberEntry, EvaluationFieldsTakeTheLanguagesDecimalComma) {
    extraArguments = {"--language", GetParam()};
    start();
    control<QPushButton>("evaluate")->click();
    QWidget* evaluation = window("EvaluationWindow");
    ASSERT_TRUE(waitFor([&] { return evaluation->isVisible(); }));
    auto* spacing = control<NumberField>("spacing", evaluation);
    auto* size = control<NumberField>("presentationScale", evaluation);
    for (const auto& [field, typed, value] :
         {std::tuple<NumberField*, const char*, double>{spacing, "285,5", 285.5},
          {size, "3,5", 3.5}}) {
        field->setFocus();
        typeInto(field, typed);
        EXPECT_DOUBLE_EQ(field->value(), value) << typed;
    }
    EXPECT_TRUE(spacing->text().startsWith("285,50")) << spacing->text().toStdString();
    EXPECT_EQ(text("sfrq"), "0,1 "); // the main window's displays in the same form
    ASSERT_TRUE(waitFor([&] { return list("lista")->itemText(0).contains('/'); }));
    const QString entry = list("lista")->itemText(0); // resolution and dwell alike
    EXPECT_TRUE(entry.contains(',') && !entry.contains('.')) << entry.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, NumberEntry, testing::Values("de", "es"));

TEST_F(GuiTest, EnglishWindowsWriteAPointAndReadATypedComma) {
    extraArguments = {"--language", "en"};
    start();
    control<QPushButton>("evaluate")->click();
    auto* spacing = control<NumberField>("spacing", window("EvaluationWindow"));
    typeInto(spacing, "285,5");
    EXPECT_DOUBLE_EQ(spacing->value(), 285.5);
    EXPECT_TRUE(spacing->text().startsWith("285.50"));
}

// The scalar window (and the regions editor) in a language of the class.
class ScalarInLanguage : public ScalarWindowTest {
protected:
    explicit ScalarInLanguage(const char* code = "de") : code_(code) {}
    void SetUp() override {
        language = std::make_unique<Translators>(code_);
        ScalarWindowTest::SetUp();
    }
    void TearDown() override {
        ScalarWindowTest::TearDown();
        language.reset();
    }
    const char* code_;
    std::unique_ptr<Translators> language;
};
using InGerman = ScalarInLanguage;

class ScalarCells : public ScalarInLanguage, public testing::WithParamInterface<const char*> {
protected:
    ScalarCells() : ScalarInLanguage(GetParam()) {}
};

// "k. A." and "ninguno" in their columns whole, not "k...." and "nin…".
TEST_P(ScalarCells, EveryCellFitsItsColumn) {
    connect();
    result(*window, *trs, 12345);
    auto* res = find<QTableWidget>("res");
    for (int c = 0; c < res->columnCount(); ++c)
        for (int r = 0; r < res->rowCount(); ++r) {
            const QString text = res->item(r, c)->text();
            EXPECT_LE(res->fontMetrics().horizontalAdvance(text) + 6, res->columnWidth(c))
                << text.toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScalarCells, testing::Values("de", "es", "fr"));

TEST_F(InGerman, FilterThicknessTakesTheCommaAndMeasureSaysWhatItExpects) {
    connect();
    auto* ft = find<QLineEdit>("ft");
    ft->setText("0,02");
    QTest::keyClick(ft, Qt::Key_Return);
    EXPECT_EQ(trs->parameters().filterThicknessParam, 0.02);
    ft->setText("0.03"); // the other mark: taken, and shown as the table writes it
    QTest::keyClick(ft, Qt::Key_Return);
    EXPECT_EQ(trs->parameters().filterThicknessParam, 0.03);
    EXPECT_EQ(ft->text(), "0,03");

    ft->setText("0,0x2");
    click("Button1"); // "Messen": before, nothing at all happened
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.contains("0,0x2"));
    EXPECT_TRUE(dialogs.shown[0].text.contains("12,5"));
    EXPECT_EQ(ft->text(), "0,0x2");
}

TEST_F(InGerman, RegionsTakeEitherSeparatorAndExplainAnInvalidCharacter) {
    RegionsEditor editor{nullptr, dialogs};
    trecdata record{1, 200, 2600, 0, 10};
    auto* grid = editor.findChild<QTableWidget*>("ranges");
    editor.load(record);
    grid->item(1, 1)->setText("20,5");
    grid->item(1, 2)->setText("30.5");
    editor.show();
    editor.findChild<QPushButton*>("Apply")->click();
    ASSERT_EQ(record.roiCount, 1);
    EXPECT_EQ(record.rois[0].start, 410);
    EXPECT_EQ(record.rois[0].end, 610);
    EXPECT_TRUE(dialogs.shown.empty());

    editor.load(record);
    grid->item(1, 1)->setText("20,5x");
    editor.show();
    editor.findChild<QPushButton*>("Apply")->click();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith("Ungültiges Zeichen\n"))
        << dialogs.shown[0].text.toStdString();
    EXPECT_TRUE(dialogs.shown[0].text.contains("12,5"));
}

} // namespace
} // namespace kavro::test
