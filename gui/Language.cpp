#include "gui/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace kavro {

QStringList translatedLanguages() {
    return QString(KAVRO_LANGUAGES).split(',', Qt::SkipEmptyParts);
}

bool isOfferedLanguage(const QString& code) {
    return code == englishCode || translatedLanguages().contains(code);
}

QString languageName(const QString& code) {
    // Each catalogue names its own language: its translation of this entry.
    static const char* const english = QT_TRANSLATE_NOOP("LanguageName", "English");
    if (code == englishCode)
        return english;
    QTranslator catalogue;
    for (const QString& folder : catalogueFolders())
        if (catalogue.load("kavro_" + code, folder))
            return catalogue.translate("LanguageName", english);
    return code;
}

QString systemLanguage(const std::function<QByteArray(const char* name)>& environment) {
    QStringList entries = QString::fromLocal8Bit(environment("LANGUAGE")).split(':');
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = environment(name);
        if (!value.isEmpty()) {
            entries << QString::fromLocal8Bit(value);
            break;
        }
    }
    for (const QString& entry : entries) {
        // language[_territory][.codeset][@modifier]; "C" and "POSIX" are the untranslated texts
        const QString language = entry.section('.', 0, 0).section('@', 0, 0).section('_', 0, 0);
        if (language == "C" || language == "POSIX")
            return englishCode;
        if (isOfferedLanguage(language.toLower()))
            return language.toLower();
    }
    return englishCode;
}

QString systemLanguage() {
    return systemLanguage([](const char* name) { return qgetenv(name); });
}

QStringList catalogueFolders() {
    const QString program = QCoreApplication::applicationDirPath();
    return {program + "/translations", program + "/../translations",
            program + "/../share/kavro/translations",
            QStringLiteral(KAVRO_DATA_DIR "/translations")};
}

QLocale languageLocale(const QString& code, const QLocale& system) {
    const QLocale language(code);
    return system.language() == language.language() ? system : language;
}

Translators::Translators(const QString& code) {
    QLocale::setDefault(languageLocale(code, QLocale::system()));
    if (code == englishCode)
        return;
    complete_ = install("kavro_" + code, catalogueFolders());
    install("qtbase_" + code, {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
}

Translators::~Translators() {
    QLocale::setDefault(previousLocale_);
    for (const auto& translator : installed_)
        QCoreApplication::removeTranslator(translator.get());
}

bool Translators::install(const QString& name, const QStringList& folders) {
    auto translator = std::make_unique<QTranslator>();
    for (const QString& folder : folders) {
        if (translator->load(name, folder)) {
            QCoreApplication::installTranslator(translator.get());
            installed_.push_back(std::move(translator));
            return true;
        }
    }
    return false;
}

} // namespace kavro
