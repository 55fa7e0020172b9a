#include "gui/Program.h"

int main() {
    return kavro::Program::informationFor({"outer", "--version"}) ? 0 : 1;
}
