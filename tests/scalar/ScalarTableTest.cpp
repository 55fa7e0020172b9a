#include "scalar/ScalarTable.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kavro {
namespace {

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ScalarTable, RowsAreNumberedFromOneInRowTwo) {
    ScalarTable table;
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.rows().size(), 3u);
    const ScalarTable::Conditions c{"380 ", "Cu", "none", "E. S. 13", "0.5", 30};
    table.appendResult(c, 1234.5, ',');
    const auto& second = table.appendResult(c, 0, ',');
    ASSERT_EQ(table.rows().size(), 4u);
    EXPECT_EQ(table.rows()[2][0], "1");
    EXPECT_EQ(table.rows()[2][7], "1234,50");
    EXPECT_EQ(second[0], "2");
    EXPECT_EQ(second[6], "30");
    EXPECT_EQ(second[7], "0,00");
}

TEST(ScalarTable, DeletingRowsRenumbersAndKeepsOneBlankRow) {
    ScalarTable table;
    const ScalarTable::Conditions c{"380 ", "Cu", "none", "E. S. 13", "0.5", 30};
    table.appendResult(c, 1, '.');
    table.deleteRow(2);
    EXPECT_EQ(table.rows().size(), 3u);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.rows()[2], ScalarTable::Row{});

    for (double rate : {1, 2, 3, 4})
        table.appendResult(c, rate, '.');
    table.deleteRow(3);
    ASSERT_EQ(table.rows().size(), 5u);
    for (std::size_t r = 2; r < 5; ++r)
        EXPECT_EQ(table.rows()[r][0], std::to_string(r - 1));
    EXPECT_EQ(table.rows()[3][7], "3.00");

    table.clear();
    EXPECT_EQ(table.rows().size(), 3u);
    EXPECT_TRUE(table.empty());
}

TEST(ScalarTable, NumericCellsIgnoreBlanks) {
    EXPECT_EQ(numberCell(" 1 234,5 ", ','), 1234.5);
    EXPECT_EQ(numberCell("abc", '.'), std::nullopt);
    EXPECT_EQ(integerCell("1020 "), 1020.0);
    EXPECT_EQ(integerCell("10.5"), std::nullopt);
    EXPECT_EQ(integerCell(""), std::nullopt);
}

TEST(ScalarTable, TextExportSkipsRowsWithoutNumberAndStripsNumericBlanks) {
    const auto path = std::filesystem::temp_directory_path() / "kavro-scalar-export.txt";
    ScalarTable table;
    ASSERT_TRUE(table.exportTableToText(path.string()));
    EXPECT_EQ(readAll(path), "No.\tDHV\tRRS\tFS\tDP\tFT\tXRTC\tIntensity\r\n");

    table.appendResult({"1 020 ", "N/A", "none", "E. S. 30", " 0.1 ", 1}, 7.25, '.');
    ASSERT_TRUE(table.exportTableToText(path.string()));
    EXPECT_EQ(readAll(path), "No.\tDHV\tRRS\tFS\tDP\tFT\tXRTC\tIntensity\r\n"
                             "1\t1020\tN/A\tnone\tE. S. 30\t0.1\t1\t7.25\r\n");
    std::filesystem::remove(path);
}

TEST(ScalarTable, TextExportToAMissingFolderFails) {
    ScalarTable table;
    EXPECT_FALSE(table.exportTableToText("/nonexistent-folder/x.txt"));
}

} // namespace
} // namespace kavro
