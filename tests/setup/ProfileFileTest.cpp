#include "setup/ProfileFile.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace kavro;
using namespace kavro::test;
namespace fs = std::filesystem;

namespace {

class ProfileFileTest : public TempDirTest {
protected:
    fs::path iniPath() const { return dir / "rtg.ini"; }
};

TEST_F(ProfileFileTest, MissingFileSectionOrKeyGivesTheDefault) {
    ProfileFile file(iniPath());
    EXPECT_EQ(file.readInt("scan", "time", 7), 7);
    EXPECT_EQ(file.readString("scan", "time"), std::nullopt);
    writeText(iniPath(), "time=3\n[other]\ntime=4\n[scan]\nres=2\n");
    EXPECT_EQ(file.readInt("scan", "time", 7), 7) << "a key outside its section";
    EXPECT_EQ(file.readInt("missing", "res", 7), 7);
    EXPECT_EQ(file.readInt("scan", "res", 7), 2);
}

TEST_F(ProfileFileTest, ReadsTheDecimalNumberAtTheStartOfTheValue) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {
        {"25", 25},     {"   25  ", 25}, {"-7", 0}, // a minus sign is no digit
        {"12abc", 12},  {"3 4", 3},      {"abc", 0},        {"+5", 0},
        {"-", 0},       {"0x10", 0},     {"4294967297", 1}, {"2147483648", -2147483648},
        {"", 99},                                        // an empty value is as good as none
        {"\"25\"", 25}, {"'25'", 25},    {" \"7\" ", 7}, // quotes are dropped
        {"\"25", 0},    {"\"25'", 0},    {"\"\"", 99},
    };
    ProfileFile file(iniPath());
    for (const auto& c : cases) {
        writeText(iniPath(), std::string("[s]\nk=") + c.value + "\n");
        EXPECT_EQ(file.readInt("s", "k", 99), c.expected) << '"' << c.value << '"';
    }
}

TEST_F(ProfileFileTest, NamesMatchWithoutLetterCaseAndSurroundingBlanks) {
    writeText(iniPath(),
              "; comment=1\n[ SCAN ]\r\n  Time = 25 \r\n[Hints]\nSHOW=0\n[scan]\nres=3\n");
    ProfileFile file(iniPath());
    EXPECT_EQ(file.readInt("scan", "time", 1), 25);
    EXPECT_EQ(file.readString("Scan", "TIME"), "25");
    EXPECT_EQ(file.readInt("hints", "show", 1), 0);
    EXPECT_EQ(file.readInt("scan", "res", 0), 0) << "only the first of two equal sections";
    EXPECT_EQ(file.readInt("; comment", "x", 5), 5);
}

TEST_F(ProfileFileTest, AValueInMatchingQuotesReadsWithoutThem) {
    writeText(iniPath(), "[s]\na=\"two words\"\nb='\"inner\"'\nc=\"open\nd=\"\n");
    ProfileFile file(iniPath());
    EXPECT_EQ(file.readString("s", "a"), "two words");
    EXPECT_EQ(file.readString("s", "b"), "\"inner\"") << "one pair only";
    EXPECT_EQ(file.readString("s", "c"), "\"open");
    EXPECT_EQ(file.readString("s", "d"), "\"");
}

// Whatever is written reads back as written, quotes of its own included, and the new
// pair is the only change: the file stays readable as before.
TEST_F(ProfileFileTest, AValueWrittenReadsBackAsWrittenQuotesIncluded) {
    ProfileFile file(iniPath());
    for (const char* value : {"'a'", "\"a\"", " 'a' ", "\"'x'\"", "''", "'a\"", "\"", "plain"}) {
        ASSERT_TRUE(file.writeString("s", "k", value)) << value;
        const std::string_view text(value);
        const auto first = text.find_first_not_of(' ');
        EXPECT_EQ(file.readString("s", "k"),
                  text.substr(first, text.find_last_not_of(' ') - first + 1))
            << value;
    }
    ASSERT_TRUE(file.writeInt("s", "n", 25));
    EXPECT_EQ(readText(iniPath()), "[s]\nk=plain\nn=25\n");
}

TEST_F(ProfileFileTest, AnEndlessOrHugeFileIsRefusedWithoutReadingItAll) {
    {
        std::ofstream huge(iniPath(), std::ios::binary);
        huge << "[scan]\ntime=25\n";
    }
    fs::resize_file(iniPath(), 2 << 20); // zeros after the section, as /dev/zero gives them
    for (const fs::path& path : {iniPath(), fs::path("/dev/zero")}) {
        ProfileFile file(path);
        EXPECT_EQ(file.readProblem(), "larger than 1 MiB, not a settings file") << path;
        EXPECT_EQ(file.readInt("scan", "time", 1), 1) << path;
        EXPECT_FALSE(file.writeInt("scan", "time", 3)) << path;
    }
    EXPECT_EQ(fs::file_size(iniPath()), 2u << 20) << "left as it was";
    EXPECT_EQ(ProfileFile(dir / "missing.ini").readProblem(), "");
    EXPECT_NE(ProfileFile(dir).readProblem(), "") << "a folder";
}

TEST_F(ProfileFileTest, WritingChangesOnlyItsOwnLine) {
    const std::string before = "; kept as it was\n"
                               "[Scan]\n"
                               "Time = 10\n"
                               "unknown=x\n"
                               "\n"
                               "[Hints]\n"
                               "show=1\n";
    struct Case {
        const char* section;
        const char* key;
        const char* value;
        std::string after;
    };
    const Case cases[] = {
        {"scan", "time", "25", // in place, keeping the file's spelling and blanks
         "; kept as it was\n[Scan]\nTime = 25\nunknown=x\n\n[Hints]\nshow=1\n"},
        {"scan", "res", "3", // a new key goes after the section's last line, before the gap
         "; kept as it was\n[Scan]\nTime = 10\nunknown=x\nres=3\n\n[Hints]\nshow=1\n"},
        {"hints", "other", "",
         "; kept as it was\n[Scan]\nTime = 10\nunknown=x\n\n[Hints]\nshow=1\nother=\n"},
        {"ABC123", "RTGV", "95", before + "\n[ABC123]\nRTGV=95\n"},
    };
    for (const auto& c : cases) {
        writeText(iniPath(), before);
        ProfileFile file(iniPath());
        EXPECT_TRUE(file.writeString(c.section, c.key, c.value));
        EXPECT_EQ(readText(iniPath()), c.after) << c.section << " " << c.key;
    }
}

TEST_F(ProfileFileTest, WritingKeepsTheFilesLineEndings) {
    writeText(iniPath(), "[scan]\r\ntime=1\r\n;no newline at the end");
    ProfileFile file(iniPath());
    ASSERT_TRUE(file.writeInt("scan", "time", 25));
    ASSERT_TRUE(file.writeInt("Warns", "show", 0));
    EXPECT_EQ(readText(iniPath()),
              "[scan]\r\ntime=25\r\n;no newline at the end\r\n\r\n[Warns]\r\nshow=0\r\n");
    EXPECT_EQ(file.readInt("warns", "show", 1), 0);
}

TEST_F(ProfileFileTest, WritingCreatesTheFileAndItsFolders) {
    const fs::path path = dir / "a" / "b" / "rtg.ini";
    ProfileFile file(path);
    ASSERT_TRUE(file.writeInt("scan", "time", 25));
    ASSERT_TRUE(file.writeInt("scan", "res", -1));
    EXPECT_EQ(readText(path), "[scan]\ntime=25\nres=-1\n");
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0666 & ~mask))
        << "a new file is made as any other, under the umask";
}

TEST_F(ProfileFileTest, RefusesNamesAndValuesThatWouldBreakTheFile) {
    const std::string before = "[scan]\ntime=1\n";
    struct Case {
        std::string section, key, value;
    };
    const Case cases[] = {
        {"x]\n[scan", "time", "9"},
        {"serial\r\n", "TRATE", "1"},
        {"", "time", "1"},
        {"scan", "time=9\nres", "1"},
        {"scan", "[evil]", "1"},
        {"scan", " ", "1"},
        {"scan", "time", "1\ntime=9"},
        {"scan", "time", std::string("1\0", 2)},
    };
    for (const auto& c : cases) {
        writeText(iniPath(), before);
        ProfileFile file(iniPath());
        EXPECT_FALSE(file.writeString(c.section, c.key, c.value)) << c.section << "|" << c.key;
        EXPECT_EQ(readText(iniPath()), before);
    }
}

TEST_F(ProfileFileTest, AFailedWriteLeavesTheOldFileAndNoLeftovers) {
    // A folder where the file should be: nothing can replace it.
    fs::create_directory(iniPath());
    ProfileFile blocked(iniPath());
    EXPECT_FALSE(blocked.writeInt("scan", "time", 25));
    EXPECT_EQ(blocked.readInt("scan", "time", 1), 1);
    // A file where the folder should be.
    writeText(dir / "plain", "x");
    ProfileFile noFolder(dir / "plain" / "rtg.ini");
    EXPECT_FALSE(noFolder.writeInt("scan", "time", 25));
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{"plain", "rtg.ini"}));
}

TEST_F(ProfileFileTest, ReplacingKeepsPermissionsAndSymbolicLinks) {
    fs::create_directory(dir / "dotfiles");
    const fs::path real = dir / "dotfiles" / "rtg.ini";
    writeText(real, "[scan]\ntime=1\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
    std::error_code linked;
    fs::create_symlink(real, iniPath(), linked);
    if (linked)
        GTEST_SKIP() << "no symbolic links here (Wine makes none): " << linked.message();
    ProfileFile file(iniPath());
    ASSERT_TRUE(file.writeInt("scan", "time", 25));
    EXPECT_TRUE(fs::is_symlink(iniPath()));
    EXPECT_EQ(readText(real), "[scan]\ntime=25\n");
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

} // namespace
