#include <cstdio>

int main() {
    std::fputs("kavro-sim: not ready yet\n", stderr);
    return 2;
}
