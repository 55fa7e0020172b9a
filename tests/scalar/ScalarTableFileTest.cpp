/*
 * Checks that a scalar table written as text is read back unchanged and that other text is turned
 * down with a useful message. readTableFromText returns a variant holding either the table or an
 * error string, so each test first asserts which of the two it got and only then takes it out.
 */
#include "scalar/ScalarTableFile.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace kavro {
namespace {

class ScalarTableFile : public test::TempDirTest {
protected:
    // The stream is a temporary that closes at the end of its statement, so the bytes are on file
    // before the path is returned. Binary mode keeps "\r\n" exactly as given.
    std::string write(const std::string& name, const std::string& bytes) {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
};

TEST_F(ScalarTableFile, ASavedTableReadsBackRowForRowAndAppendsAfterTheRowsThere) {
    ScalarTable saved;
    saved.appendResult({"400 ", "Cu", "Ni", "E. S. 20", "0,02", 80}, 1234.5, ',');
    saved.appendResult({"420 ", "Cu", "Ni", "E. S. 20", "0,04", 80}, 987.25, ',');
    ASSERT_TRUE(saved.exportTableToText(path("rows.txt")));

    auto read = readTableFromText(path("rows.txt"));
    // The streamed message is evaluated only when the assertion fails, which is when the variant
    // does hold the string.
    ASSERT_TRUE(std::holds_alternative<ScalarTable>(read)) << std::get<std::string>(read);
    const ScalarTable& table = std::get<ScalarTable>(read);
    EXPECT_EQ(table.rows(), saved.rows());
    // A second session's rows go on from there.
    ScalarTable more = table;
    // The number in column 0 continues from the rows read: 1 and 2 are there, so the next is "3".
    EXPECT_EQ(more.appendResult({"440 ", "Cu", "Ni", "E. S. 20", "0,06", 80}, 1, ',')[0], "3");
}

TEST_F(ScalarTableFile, WhatIsNoScalarTableIsRefusedByName) {
    const std::string header = "No.\tDHV\tRRS\tFS\tDP\tFT\tXRTC\tIntensity\r\n";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "empty, not a scalar table"},
        {"angle\trate\r\n1\t2\r\n", "not a scalar table"},
        {header + "1\t400\tCu\r\n", "line 2 has 3 columns, not 8"},
    };
    for (const auto& [bytes, message] : cases) {
        const auto read = readTableFromText(write("t.txt", bytes));
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << message;
        EXPECT_NE(std::get<std::string>(read).find(message), std::string::npos)
            << std::get<std::string>(read);
    }
    const auto missing = readTableFromText(path("missing.txt"));
    ASSERT_TRUE(std::holds_alternative<std::string>(missing));
    EXPECT_NE(std::get<std::string>(missing).find("missing.txt: "), std::string::npos);
    // An empty table saved reads back as an empty table.
    const auto empty = readTableFromText(write("e.txt", header));
    ASSERT_TRUE(std::holds_alternative<ScalarTable>(empty));
    EXPECT_TRUE(std::get<ScalarTable>(empty).empty());
}

} // namespace
} // namespace kavro
