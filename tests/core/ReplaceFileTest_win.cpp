// The Windows side of replacing a file: NTFS attributes, device names, names beyond ASCII,
// a target another program holds.
#include "core/ReadFile.h"
#include "core/ReplaceFile.h"
#include "core/WindowsText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace kavro {
namespace {

// Reads names and contents back through the program's own UTF-8 conversions, so that names beyond
// ASCII compare correctly.
class ReplaceFileWindows : public test::TempDirTest {
protected:
    // The program's UTF-8 name of a file in the test's folder (std::filesystem::path would
    // read the name in the C library's code page).
    std::string utf8Path(const std::string& name) const { return dir.string() + "\\" + name; }
    // Reads at most 1 MiB; a failed read is reported by the expectation and then compares as
    // whatever bytes came back.
    std::string read(const std::string& file) {
        const ReadOutcome outcome = readWholeFile(file, 1 << 20);
        EXPECT_EQ(outcome.error, "");
        return {outcome.bytes.begin(), outcome.bytes.end()};
    }
    // The names are left in the order the folder gives them, which is enough while a test expects
    // one name at most.
    std::vector<std::string> names() const {
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            left.push_back(utf8Text(entry.path().filename().wstring()));
        return left;
    }
};

TEST_F(ReplaceFileWindows, DeviceNamesAreRefusedByName) {
    // Upper, lower and mixed case, with and without an extension, must be refused by the early
    // check and the save alike, with nothing created.
    for (const char* name : {"com5.rtg", "NUL.txt", "lpt1", "Con.xlsx"}) {
        const std::string file = path(name);
        const std::string refusal = file + " is a device name on Windows";
        EXPECT_EQ(checkReplaceable(file).error, refusal);
        EXPECT_EQ(replaceFile(file, std::string_view("x")).error, refusal);
    }
    EXPECT_TRUE(names().empty());
}

TEST_F(ReplaceFileWindows, BytesGoToTheDiskUnchanged) {
    // The length is given because the string holds a zero byte that would otherwise end it: 4
    // letters, 3 line-end bytes, 0x1a, the zero and `end` make 12. Text mode would turn a lone
    // `\n` into `\r\n` and could stop reading at 0x1a.
    const std::string bytes("KVRO\r\n\n\x1a\0end", 12);
    ASSERT_TRUE(replaceFile(path("scan.rtg"), bytes));
    EXPECT_EQ(read(path("scan.rtg")), bytes);
}

TEST_F(ReplaceFileWindows, ANameBeyondAsciiIsSavedAndFoundAgain) {
    // The literal is split because a hex escape takes every hex digit that follows, so the `b` of
    // `bung` would become part of `\x9c`.
    const std::string name = "\xc3\x9c"
                             "bung-R\xc3\xb6ntgen.rtg"; // Übung-Röntgen.rtg
    ASSERT_TRUE(replaceFile(utf8Path(name), std::string_view("first")));
    // The second save must find the file the first one made; a name converted differently would
    // leave two entries.
    ASSERT_TRUE(replaceFile(utf8Path(name), std::string_view("second")));
    EXPECT_EQ(read(utf8Path(name)), "second");
    EXPECT_EQ(names(), std::vector<std::string>{name});
}

TEST_F(ReplaceFileWindows, AReadOnlyFileIsRefusedAndKept) {
    const std::string file = path("kept.rtg");
    ASSERT_TRUE(replaceFile(file, std::string_view("old")));
    // The attribute is set only after the first save, which creates the file to be kept.
    ASSERT_TRUE(::SetFileAttributesW(widePath(file).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(replaceFile(file, std::string_view("new")).error, file + " is write-protected");
    EXPECT_EQ(read(file), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"kept.rtg"});
}

TEST_F(ReplaceFileWindows, AFolderInTheTargetsPlaceIsRefused) {
    std::filesystem::create_directory(dir / "scan.rtg");
    EXPECT_EQ(replaceFile(path("scan.rtg"), std::string_view("x")).error,
              "Cannot write " + path("scan.rtg") + ": Is a folder");
}

TEST_F(ReplaceFileWindows, ATargetHeldWithoutSharingKeepsItsContentAndNoTemporaryFile) {
    const std::string file = path("held.xlsx");
    ASSERT_TRUE(replaceFile(file, std::string_view("old")));
    // As a spreadsheet program holds the workbook it shows.
    const HANDLE held = ::CreateFileW(widePath(file).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const FileOutcome outcome = replaceFile(file, std::string_view("new"));
    ::CloseHandle(held);
    EXPECT_FALSE(outcome);
    // Only the start is compared, as the reason after it comes from the system.
    EXPECT_TRUE(outcome.error.starts_with("Cannot replace " + file + ": ")) << outcome.error;
    EXPECT_EQ(read(file), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"held.xlsx"});
}

TEST_F(ReplaceFileWindows, AMissingFolderIsToldBeforeTheWork) {
    // Only the check is called, so the missing folder has to be noticed without any attempt to
    // save.
    const FileOutcome outcome = checkReplaceable(path("missing\\scan.rtg"));
    EXPECT_TRUE(outcome.error.starts_with("Cannot write " + path("missing\\scan.rtg") + ": "))
        << outcome.error;
}

} // namespace
} // namespace kavro
