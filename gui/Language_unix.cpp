#include "gui/Language.h"

namespace kavro {

QString systemLanguage() {
    return systemLanguage([](const char* name) { return qgetenv(name); });
}

} // namespace kavro
