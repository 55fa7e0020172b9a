// The windows' language: the command line, Setup's choice or the system's; every window's
// texts come from the catalogue and fit their controls, in each language.
#include "gui/Language.h"

#include "GuiTest.h"
#include "plot/ShownText.h"
#include "setup/ProfileFile.h"
#include "setup/RtgSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QToolButton>
#include <QXmlStreamReader>
#include <map>

namespace kavro::test {
namespace {

TEST(SystemLanguage, TheLanguageListFirstThenTheLocaleAsGettextReadsThem) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"", "", "", "de_DE.UTF-8", "de"},
        {"", "", "", "fr_BE.ISO-8859-1@euro", "fr"},
        {"", "", "", "pt_BR.UTF-8", "en"}, // no catalogue: the source texts
        {"", "", "", "", "en"},
        {"", "", "", "C.UTF-8", "en"},
        {"pt:es:de", "", "", "de_DE.UTF-8", "es"}, // the first listed that is offered
        {"en_GB:de", "", "", "de_DE.UTF-8", "en"}, // English asked for first
        {"", "es_ES.UTF-8", "fr_FR", "de_DE.UTF-8", "es"},
        {"", "", "fr_FR", "de_DE.UTF-8", "fr"},
        {"", "POSIX", "", "de_DE.UTF-8", "en"},
    };
    for (const Case& c : cases) {
        const std::map<std::string, const char*> environment{{"LANGUAGE", c.language},
                                                             {"LC_ALL", c.lcAll},
                                                             {"LC_MESSAGES", c.lcMessages},
                                                             {"LANG", c.lang}};
        EXPECT_EQ(
            systemLanguage([&](const char* name) { return QByteArray(environment.at(name)); }),
            c.expected)
            << c.language << " | " << c.lcAll << " | " << c.lcMessages << " | " << c.lang;
    }
}

TEST(ShownText, NumbersOfTheLayersBelowKeepTheirPlaceInTheTranslation) {
    const Translators german("de");
    ASSERT_TRUE(german.complete());
    const std::pair<const char*, const char*> cases[] = {
        {"Repositioning to 12,50 deg", "Fahre auf 12,50°"},
        {"Scanning 2.00 deg to 40.00 deg", "Scan 2.00° bis 40.00°"},
        {"-3.05 deg. ", "-3.05° "},
        {"Live at 0.1/1.0  [deg/sec]", "Live mit 0.1/1.0  [°/s]"},
        {"<1 min.", "<1 min"},
        {"Idle", "Bereit"},
        {"none", "ohne"},
        {"2θ 15,00° to 120,00° in 0,10° steps, 0,2 s a step, HV 380 V, Ni filter 0,0100 mm",
         "2θ 15,00° bis 120,00° in Schritten von 0,10°, 0,2 s pro Schritt, HV 380 V, Ni-Filter "
         "0,0100 mm"},
        {"Edge at 2θ = 35.50 ± 0.02°: λ = 174.3 ± 0.1 pm, E = 7.113 ± 0.004 keV, Fe K edge "
         "(7.112 keV)",
         "Kante bei 2θ = 35.50 ± 0.02°: λ = 174.3 ± 0.1 pm, E = 7.113 ± 0.004 keV, K-Kante von Fe "
         "(7.112 keV)"},
        // A formula's own figure counts as a number too.
        {"dead-time correction for a non-paralysable counter, n = m / (1 − mτ): rates raised by "
         "up to 49,3 %",
         "Totzeitkorrektur für einen nicht paralysierbaren Zähler, n = m / (1 − mτ): Zählraten um "
         "bis zu 49,3 % erhöht"},
        {"the arm's zero is taken as 0 ± 0,10° in 2θ: one line cannot fit it; u(d) includes it",
         "der Nullpunkt des Arms wird als 0 ± 0,10° in 2θ angenommen: eine Linie allein kann ihn "
         "nicht anpassen; u(d) enthält ihn"},
        // A K line's name stands as it is, in its place.
        {"the same angles fit d = 254,65 ± 0,02 pm with the arm's zero at 0,10 ± 0,01° as well, "
         "reading Kβ1 for Kα: nothing measured tells the two readings apart",
         "dieselben Winkel passen ebenso zu d = 254,65 ± 0,02 pm mit dem Nullpunkt des Arms bei "
         "0,10 ± 0,01°, mit Kβ1 statt Kα gelesen: nichts Gemessenes unterscheidet die beiden "
         "Lesarten"},
        {"Cu", "Cu"},                               // not in the catalogue: as it is
        {"Scanning 2.00 deg", "Scanning 2.00 deg"}, // nor is this form
    };
    for (const auto& [english, shown] : cases)
        EXPECT_EQ(shownText(english), QString::fromUtf8(shown)) << english;
}

TEST(ShownText, EnglishIsTheLayersOwnText) {
    EXPECT_EQ(shownText("Repositioning to 12.50 deg"), "Repositioning to 12.50 deg");
}

class LanguageTest : public GuiTest {
protected:
    QString caption(const QString& window, const QString& control) {
        return this->window(window)->findChild<QAbstractButton*>(control)->text();
    }
    QComboBox* languageList() { return control<QComboBox>("language", window("TForm4")); }
};

TEST_F(LanguageTest, TheCommandLineChoosesForOneRunWithQtsOwnTexts) {
    extraArguments = {"--language", "de"};
    start();
    EXPECT_EQ(caption("TForm1", "BitBtn7"), "Beenden");
    EXPECT_EQ(caption("TForm4", "BitBtn1"), "Schließen");
    // Qt's own buttons and dialogs, from Qt's catalogue
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
    program.reset();
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST_F(LanguageTest, AnUnknownLanguageIsABadCommandLine) {
    EXPECT_THROW(Program::informationFor({"kavro", "--language", "xx"}), std::invalid_argument);
    EXPECT_THROW(Program::informationFor({"kavro", "--language"}), std::invalid_argument);
    const QString help = *Program::informationFor({"kavro", "--help"});
    EXPECT_TRUE(help.contains("--language CODE")) << help.toStdString();
    EXPECT_TRUE(help.contains("(en, de, fr, es)")) << help.toStdString();
}

TEST_F(LanguageTest, SetupsChoiceIsKeptAndTakesEffectAtTheNextStart) {
    start();
    QComboBox* list = languageList();
    EXPECT_EQ(list->currentData().toString(), "system");
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->itemText(i);
    EXPECT_EQ(names, QStringList({"System", "English", "Deutsch", "Français", "Español"}));
    pick(list, list->findData("fr"));
    EXPECT_EQ(caption("TForm1", "BitBtn7"), "Exit"); // this run stays as it started
    EXPECT_EQ(readLanguage(ProfileFile(settingsFile())), "fr");

    program.reset();
    start();
    EXPECT_EQ(caption("TForm1", "BitBtn7"), "Quitter");
    EXPECT_EQ(languageList()->currentData().toString(), "fr");

    program.reset();
    extraArguments = {"--language", "en"}; // the command line over the settings
    start();
    EXPECT_EQ(caption("TForm1", "BitBtn7"), "Exit");
}

TEST_F(LanguageTest, TheSystemsLanguageWhenSetupLeavesItToTheSystem) {
    ProfileFile settings(settingsFile());
    ASSERT_TRUE(writeLanguage(settings, "system"));
    qputenv("LANGUAGE", "es");
    start();
    qputenv("LANGUAGE", "en");
    EXPECT_EQ(caption("TForm1", "BitBtn7"), "Salir");
}

// ---- every window in every language

// The words of a catalogue's texts in one language (the sources for English).
QSet<QString> catalogueWords(const QString& language) {
    QFile file(QString(KAVRO_TRANSLATIONS) + "/kavro_" +
               (language == englishCode ? "de" : language) + ".ts");
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QXmlStreamReader xml(&file);
    const QString wanted = language == englishCode ? "source" : "translation";
    const QRegularExpression word(R"(\p{L}{2,})");
    QSet<QString> words;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == wanted) {
            const QString text = xml.readElementText().remove('&');
            for (const auto& match : word.globalMatch(text))
                words.insert(match.captured());
        }
    }
    return words;
}

// Names the catalogue does not hold because no language translates them: the product, the
// elements and crystals, the units (and each language's own name, in Setup's list).
const QSet<QString> names{"KAVRO", "DRIVER", "USB", "Cu",  "Cr",  "Mn",   "Fe",  "Co",  "Ni",
                          "Zn",    "Mo",     "Ag",  "Rh",  "LiF", "NaCl", "KBr", "KCl", "Si",
                          "Ge",    "HOPG",   "pm",  "keV", "cps", "deg",  "mm",  "µA"};

struct ShownLine {
    QString where;
    QString text;
    int needed = 0;     // pixels
    int available = -1; // pixels; -1 where only the words are checked
};

QString mnemonicFree(QString text) {
    return text.replace(QRegularExpression("&(?!&)"), "");
}

ShownLine line(const QWidget* w, const QString& text, int available, const QFont& font) {
    const QString shown = mnemonicFree(text);
    return {w->window()->objectName() + "/" + w->objectName(), shown,
            QFontMetrics(font).horizontalAdvance(shown), available};
}

// Every text a visible control of `window` shows, with the room it has on one line.
std::vector<ShownLine> shownLines(QWidget* window) {
    std::vector<ShownLine> lines{{window->objectName(), window->windowTitle(), 0, -1}};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        const QFont& font = w->font();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty() || label->wordWrap() || label->text().contains('\n'))
                continue;
            int room = label->contentsRect().width() - 2 * label->margin();
            if (label->frameWidth() > 0 && label->indent() < 0)
                room -= QFontMetrics(font).horizontalAdvance('x') / 2;
            lines.push_back(line(w, label->text(), room, font));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty() || button->text().contains('\n'))
                continue;
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            const auto element = qobject_cast<QCheckBox*>(w)      ? QStyle::SE_CheckBoxContents
                                 : qobject_cast<QRadioButton*>(w) ? QStyle::SE_RadioButtonContents
                                                                  : QStyle::SE_PushButtonContents;
            int room = w->style()->subElementRect(element, &option, w).width();
            if (qobject_cast<QToolButton*>(w))
                room = w->width() - 2 * w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            lines.push_back(line(w, button->text(), room, font));
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (!box->title().isEmpty())
                lines.push_back(line(w, box->title(), box->width() - 16, font));
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            QStyleOptionComboBox option;
            option.initFrom(list);
            const int room =
                w->style()
                    ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w)
                    .width();
            for (int i = 0; i < list->count(); ++i)
                lines.push_back(line(w, list->itemText(i), room, font));
        } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
            // the grids' fixed rows: their captions
            for (int r = 0; r < std::min(table->rowCount(), 2); ++r)
                for (int c = 0; c < table->columnCount(); ++c)
                    if (const QTableWidgetItem* item = table->item(r, c);
                        item && !item->text().isEmpty())
                        lines.push_back(
                            line(w, item->text(), table->columnWidth(c) - 6,
                                 item->data(Qt::FontRole).isValid() ? item->font() : font));
        }
    }
    return lines;
}

class EveryWindow : public LanguageTest, public testing::WithParamInterface<const char*> {
protected:
    // Every window of the program shown, at its first size and at its minimum size.
    void forEachWindow(const std::function<void(QWidget*, const QString& size)>& check) {
        std::vector<QWidget*> windows{main()};
        for (QWidget* w : main()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isWindow())
                windows.push_back(w);
        for (QWidget* w : windows) {
            const bool wasShown = w->isVisible();
            w->show();
            settle(50);
            check(w, "default size");
            if (!w->minimumSize().isEmpty() && w->minimumSize() != w->size()) {
                const QSize first = w->size();
                w->resize(w->minimumSize());
                settle(50);
                check(w, "minimum size");
                w->resize(first);
            }
            if (!wasShown)
                w->hide();
        }
    }

    void startInLanguage() {
        extraArguments = {"--language", GetParam()};
        start();
        // connected, the apparatus's settings and the status texts shown, in any language
        const auto ready = [&] {
            return button("rec")->isEnabled() && !window("TForm16")->isVisible() &&
                   main()->isEnabled();
        };
        ASSERT_TRUE(waitFor(ready));
        settle(1500);
        ASSERT_TRUE(waitFor(ready));
    }
};

TEST_P(EveryWindow, EveryTextFitsItsControl) {
    startInLanguage();
    QStringList tooWide;
    forEachWindow([&](QWidget* window, const QString& size) {
        for (const ShownLine& l : shownLines(window))
            if (l.available >= 0 && l.needed > l.available)
                tooWide << QString("%1 (%2): \"%3\" needs %4 px, has %5")
                               .arg(l.where, size, l.text)
                               .arg(l.needed)
                               .arg(l.available);
    });
    EXPECT_TRUE(tooWide.isEmpty()) << tooWide.join('\n').toStdString();
}

TEST_P(EveryWindow, EveryTextComesFromTheCatalogue) {
    startInLanguage();
    QSet<QString> known = catalogueWords(GetParam()) + names;
    for (const QString& code : QStringList{englishCode} + translatedLanguages())
        known.insert(languageName(code));
    const QRegularExpression word(R"(\p{L}{2,})");
    const QRegularExpression address(R"(\S+@\S+)"); // the support's, from the settings
    QStringList strangers;
    forEachWindow([&](QWidget* window, const QString&) {
        for (const ShownLine& l : shownLines(window))
            for (const auto& match : word.globalMatch(QString(l.text).remove(address)))
                if (!known.contains(match.captured()))
                    strangers << QString("%1: \"%2\" (%3)").arg(l.where, l.text, match.captured());
    });
    strangers.removeDuplicates();
    EXPECT_TRUE(strangers.isEmpty()) << strangers.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryWindow, testing::Values("en", "de", "fr", "es"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace kavro::test

namespace kavro::test {
namespace {

// Dates and the names proposed for files are the class's language's, not the system's.
class LanguageOfTheClass : public GuiTest, public testing::WithParamInterface<const char*> {};

TEST_P(LanguageOfTheClass, DatesAndProposedFileNamesFollowTheLanguage) {
    extraArguments = {"--language", GetParam()};
    start();
    const QString date = QLocale().toString(QDate(2027, 1, 4), QLocale::LongFormat);
    const QString month = QString(GetParam()) == "de" ? "Januar" : "enero";
    EXPECT_TRUE(date.contains(month)) << date.toStdString();
    control<QPushButton>("evaluate")->click();
    control<QPushButton>("exportPlot", window("EvaluationWindow"))->click();
    ASSERT_EQ(dialogs->fileRequests.size(), 1u);
    EXPECT_EQ(dialogs->fileRequests[0].proposedName,
              QString(GetParam()) == "de" ? "Auswertung" : QString::fromUtf8("evaluación"));
    program.reset();
    EXPECT_TRUE(QLocale().toString(QDate(2027, 1, 4), QLocale::LongFormat).contains("January"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageOfTheClass, testing::Values("de", "es"));

} // namespace
} // namespace kavro::test
