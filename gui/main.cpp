#include "gui/Program.h"

#include <QApplication>
#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    try {
        if (const auto information = kavro::Program::informationFor(arguments)) {
            std::fputs(information->toLocal8Bit().constData(), stdout);
            return 0;
        }
        QApplication application(argc, argv);
        kavro::Program program(QApplication::arguments());
        return QApplication::exec();
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
