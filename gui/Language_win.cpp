#include "gui/Language.h"

#include <windows.h>

namespace kavro {

// The Windows display language, as the user chose it in the system's settings ("de-DE").
QString systemLanguage() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID locale = MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (::LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0) <= 0)
        return englishCode;
    const QString language = QString::fromWCharArray(name).section('-', 0, 0).toLower();
    return isOfferedLanguage(language) ? language : englishCode;
}

} // namespace kavro
