#include "cli/PictureApplication.h"

#include "core/NumberText.h"

#include <cstdio>
#include <string>

namespace kavro::cli {

namespace {
std::string& messagePrefix() {
    static std::string prefix;
    return prefix;
}
} // namespace

PictureApplication::PictureApplication(std::string_view command) {
    // No display is needed for drawing into a picture.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    messagePrefix() = "kavro-cli " + std::string(command) + ": ";
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "%s%s\n", messagePrefix().c_str(), qPrintable(text));
    });
    static int argc = 1;
    static char arg0[] = "kavro-cli";
    static char* argv[] = {arg0, nullptr};
    app_ = std::make_unique<QGuiApplication>(argc, argv);
    pinNumericLocale();
}

PictureApplication::~PictureApplication() = default;

} // namespace kavro::cli
