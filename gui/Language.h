#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <functional>
#include <memory>
#include <vector>

namespace kavro {

// The windows' language: English, the source texts, or one with a catalogue of its own. It is
// chosen once at the start (the command line, then the settings file, then the system) and
// holds for the whole run; files, kavro-cli and JSON never change with it.

inline constexpr auto englishCode = "en";
// The codes of the languages with a catalogue ("de", "fr", ...), in the order Setup lists them.
QStringList translatedLanguages();
// English or a translated language.
bool isOfferedLanguage(const QString& code);
// The language's name in itself ("Deutsch", "Français"), as the choice in Setup lists it.
QString languageName(const QString& code);

// The language the system asks for, as gettext reads it: the list in LANGUAGE first, then the
// locale (LC_ALL, else LC_MESSAGES, else LANG); the first entry naming English or an offered
// language decides ("de_AT.UTF-8" names German); English when none does.
QString systemLanguage(const std::function<QByteArray(const char* name)>& environment);
QString systemLanguage();

// The locale the windows write numbers and dates in: the system's where it speaks the chosen
// language (de_AT keeps its own), else the language's own.
QLocale languageLocale(const QString& code, const QLocale& system);

// kavro's catalogue of the language and Qt's own (the buttons and file dialogs), installed in
// the application while this lives, and the language's locale as the default one (numbers,
// dates). English installs no catalogue.
class Translators {
public:
    explicit Translators(const QString& code);
    ~Translators();
    Translators(const Translators&) = delete;
    Translators& operator=(const Translators&) = delete;

    // Whether kavro's own catalogue was found (always for English).
    bool complete() const { return complete_; }

private:
    bool install(const QString& name, const QStringList& folders);

    QLocale previousLocale_;
    std::vector<std::unique_ptr<QTranslator>> installed_;
    bool complete_ = true;
};

// Where kavro's catalogues are looked for: beside the program, one folder up (the test
// programs of a build), the installed folder next to the program's (a package installed to
// another prefix than the build was configured for), then the configured installed folder.
QStringList catalogueFolders();

} // namespace kavro
