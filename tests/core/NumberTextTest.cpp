#include "core/NumberText.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace kavro;

namespace {

TEST(NumberText, FormatFixed) {
    struct Case {
        double v;
        int decimals;
        char separator;
        const char* expected;
    };
    const Case cases[] = {
        {2.5, 1, ',', "2,5"},
        {45.0, 2, '.', "45.00"},
        {-21.35, 2, ',', "-21,35"},
        {1234567.891, 2, '.', "1234567.89"},
        {2.675, 2, '.', "2.67"}, // the double lies below the half
        {0.125, 2, '.', "0.12"}, // an exact half goes to even, as printf
        {0.375, 2, '.', "0.38"},
        {-0.001, 2, ',', "0,00"}, // no sign on a zero
        {-0.0, 1, '.', "0.0"},
        {499.5, 0, '.', "500"},
        {1e20, 0, '.', "100000000000000000000"},
        {3.0, -1, '.', "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.v, c.decimals, c.separator), c.expected) << c.v;
}

TEST(NumberText, FormatNumbers) {
    struct Case {
        const char* pattern;
        char separator;
        std::initializer_list<double> values;
        const char* expected;
    };
    const Case cases[] = {
        {"%0.2f deg to %0.2f deg", ',', {10.0, 15.0}, "10,00 deg to 15,00 deg"},
        {"%.2f\t%.2f\r\n", ',', {10.2, 1234.5}, "10,20\t1234,50\r\n"},
        {"Repositioning to %.2f deg", '.', {21.35}, "Repositioning to 21.35 deg"},
        {"%.2f deg, ----", ',', {21.35}, "21,35 deg, ----"},
        {"/%.1f ", ',', {5.0}, "/5,0 "},
        {"%d ", ',', {380.0}, "380 "},
        {"%d.%2.2d", '.', {21.0, 5.0}, "21.05"},
        {"%d.%2.2d", '.', {-3.0, 50.0}, "-3.50"},
        {"%.0f", ',', {5000.0}, "5000"},
        {"%f", ',', {0.5}, "0,500000"},
        {"%8.2f|%-6d|%5.3d", '.', {1.5, 42.0, 7.0}, "    1.50|42    |  007"},
        {"%06.1f %03d", ',', {-2.5, -4.0}, "-002,5 -04"},
        {"100%% of %d", '.', {3.0}, "100% of 3"},
        {"no numbers", ',', {}, "no numbers"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatNumbers(c.pattern, c.separator, c.values), c.expected) << c.pattern;
}

TEST(NumberText, FormatNumbersRefusesPatternsThatDoNotFitTheValues) {
    EXPECT_THROW(formatNumbers("%.2f and %.2f", '.', {1.0}), std::invalid_argument);
    EXPECT_THROW(formatNumbers("%.2f", '.', {1.0, 2.0}), std::invalid_argument);
    EXPECT_THROW(formatNumbers("%s", '.', {1.0}), std::invalid_argument);
    EXPECT_THROW(formatNumbers("50%", '.', {}), std::invalid_argument);
}

TEST(NumberText, ParseNumber) {
    struct Case {
        const char* text;
        char separator;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"12,5", ',', 12.5},
        {"12.5", '.', 12.5},
        {"12.5", ',', std::nullopt}, // the other locale's separator
        {"12,5", '.', std::nullopt},
        {"  2,5 ", ',', 2.5},
        {"\t300\t", '.', 300.0},
        {"-1,5e2", ',', -150.0},
        {"1E-1", '.', 0.1},
        {"+3", '.', 3.0},
        {",5", ',', 0.5},
        {"5,", ',', 5.0},
        {"+-3", '.', std::nullopt},
        {"--3", '.', std::nullopt},
        {"", '.', std::nullopt},
        {"   ", '.', std::nullopt},
        {"12.5x", '.', std::nullopt},
        {"1 2.5", '.', std::nullopt},
        {"1,000.5", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
        {"1e", '.', std::nullopt},
        {"1e999", '.', std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseNumber(c.text, c.separator), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, FileTextIsShortestAndReadsBack) {
    EXPECT_EQ(toFileText(0.1), "0.1");
    EXPECT_EQ(toFileText(21.35), "21.35");
    EXPECT_EQ(toFileText(-1500.0), "-1500");
    for (double v : {1.0 / 3.0, 6.02214076e23, -4.9e-324, 123456.789012345})
        EXPECT_EQ(parseNumber(toFileText(v), '.'), v);
}

// Builds a locale with a decimal comma (and nothing else) in dir/xx_XX; false when the
// system has no locale compiler or sources.
bool buildCommaLocale(const std::filesystem::path& dir) {
    std::ofstream(dir / "comma") << "LC_NUMERIC\ndecimal_point \"<U002C>\"\n"
                                    "thousands_sep \"<U002E>\"\ngrouping 3\nEND LC_NUMERIC\n";
    const std::string command = "localedef -c -i '" + (dir / "comma").string() +
                                "' -f ANSI_X3.4-1968 '" + (dir / "xx_XX").string() +
                                "' >/dev/null 2>&1";
    (void)std::system(command.c_str()); // warns about the categories it lacks
    return std::filesystem::exists(dir / "xx_XX" / "LC_NUMERIC");
}

bool hasCommaLocale(const char* dir) {
    return dir && std::filesystem::exists(std::filesystem::path(dir) / "xx_XX" / "LC_NUMERIC");
}

// The separator is cached per process, so each case runs in a fresh child process.
TEST(NumberText, LocaleSeparatorIsReadOnceAndNumericLocaleStaysC) {
    // A child re-runs this body with the parent's environment: it finds the locale built.
    std::filesystem::path dir;
    if (hasCommaLocale(std::getenv("LOCPATH"))) {
        dir = std::getenv("LOCPATH");
    } else {
        char dirTemplate[] = "/tmp/kavro-locale-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        dir = dirTemplate;
        if (!buildCommaLocale(dir)) {
            std::filesystem::remove_all(dir);
            GTEST_SKIP() << "cannot build a test locale with localedef";
        }
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto probe = [] {
        const char first = localeDecimalSeparator();
        setenv("LC_ALL", "C", 1);
        const char again = localeDecimalSeparator();
        char printed[16];
        std::snprintf(printed, sizeof printed, "%.1f", 2.5);
        std::fprintf(stderr, "first=%c again=%c numeric=%s printf=%s file=%s fixed=%s\n", first,
                     again, std::setlocale(LC_NUMERIC, nullptr), printed, toFileText(2.5).c_str(),
                     formatFixed(2.5, 1, first).c_str());
        std::exit(0);
    };
    setenv("LOCPATH", dir.c_str(), 1);
    setenv("LC_ALL", "xx_XX", 1);
    EXPECT_EXIT(probe(), testing::ExitedWithCode(0),
                "first=, again=, numeric=C printf=2\\.5 file=2\\.5 fixed=2,5");
    setenv("LC_ALL", "no_SUCH.locale", 1);
    EXPECT_EXIT(probe(), testing::ExitedWithCode(0), "first=\\. again=\\. numeric=C");
    unsetenv("LOCPATH");
    unsetenv("LC_ALL");
    std::filesystem::remove_all(dir);
}

} // namespace
