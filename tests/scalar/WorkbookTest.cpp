#include "scalar/LawTemplate.h"
#include "scalar/ScalarWorkbook.h"
#include "support/TempDir.h"
#include "support/XlsxReader.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

using test::XlsxReader;

class Workbook : public test::TempDirTest {};

ScalarTable::Conditions at(const char* radiator, const char* filter, const char* ft = "0,1") {
    return {"400 ", radiator, filter, "E. S. 13", ft, 80};
}

TEST_F(Workbook, TableCellsKeepTheirKinds) {
    ScalarTable table;
    table.appendResult(at("Cu", "none"), 1234.5, ',');
    table.appendResult(at("Fe", "Ni", "0,25"), 7, ',');
    const auto file = path("table.xlsx");
    ASSERT_TRUE(exportTableToExcel(table, file, ',').ok());

    const XlsxReader book(file);
    const auto cells = book.cells("xl/worksheets/sheet1.xml");
    EXPECT_EQ(cells.at("H1").value, "Intensity");
    EXPECT_EQ(cells.at("G2").value, "[\u00b5A]");
    EXPECT_EQ(cells.at("A3").number(), 1);
    EXPECT_EQ(cells.at("B3").number(), 400);
    EXPECT_EQ(cells.at("C3").type, "s");
    EXPECT_EQ(cells.at("C3").value, "Cu");
    EXPECT_EQ(cells.at("E4").value, "E. S. 13");
    EXPECT_EQ(cells.at("F4").number(), 0.25);
    EXPECT_EQ(cells.at("G4").number(), 80);
    EXPECT_EQ(cells.at("H3").number(), 1234.5);
}

TEST_F(Workbook, AnUnreadableNumberEndsTheFillingAndTheRestIsSaved) {
    ScalarTable table;
    table.appendResult(at("Cu", "none"), 1, ',');
    table.appendResult(at("Cu", "none", "abc"), 2, ',');
    const auto file = path("partial.xlsx");
    const auto outcome = exportTableToExcel(table, file, ',');
    EXPECT_TRUE(outcome.transferFailed);
    EXPECT_FALSE(outcome.saveFailed);
    const auto cells = XlsxReader(file).cells("xl/worksheets/sheet1.xml");
    EXPECT_EQ(cells.at("H3").number(), 1);
    EXPECT_FALSE(cells.contains("F4"));
    EXPECT_FALSE(cells.contains("H4"));

    EXPECT_TRUE(exportTableToExcel(table, path("missing/x.xlsx"), ',').saveFailed);
}

TEST(LawTemplateCells, RowFromRadiatorAndFilterTheLaterRowWinning) {
    ScalarTable table;
    table.appendResult(at("Cu", "none"), 11, '.');
    table.appendResult(at("V", "Ni"), 22, '.');
    table.appendResult(at("N/A", "none"), 33, '.');
    table.appendResult(at("Fe", "none"), 44, '.');
    table.appendResult(at("Fe", "none"), 55, '.');
    table.appendResult(at("Fe", "Bogus"), 66, '.');
    const auto cells = lawTemplateCells(table, '.');
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].row, 12);
    EXPECT_EQ(cells[0].column, 4);
    EXPECT_EQ(cells[1].row, 226);
    EXPECT_EQ(cells[1].value, 22);
    EXPECT_EQ(cells[2].row, 9);
    EXPECT_EQ(cells[2].value, 55);
}

// The workbook made at build time, filled as a save from the scalar window fills it.
TEST_F(Workbook, FilledTemplateKeepsAValidPackageAndAsksForRecalculation) {
    ScalarTable table;
    table.appendResult(at("Cu", "none"), 1500.25, '.');
    table.appendResult(at("V", "Ni"), 12.5, '.');
    const auto file = path("moseley.xlsx");
    const auto outcome = exportToLawTemplate(table, KAVRO_MLAW, file, '.');
    ASSERT_TRUE(outcome.ok()) << outcome.detail;

    const XlsxReader original(KAVRO_MLAW);
    const XlsxReader book(file);
    ASSERT_TRUE(book.opened());
    EXPECT_EQ(book.parts(), original.parts());

    const auto cells = book.cells("xl/worksheets/sheet1.xml");
    EXPECT_EQ(cells.at("D12").number(), 1500.25);
    EXPECT_EQ(cells.at("D226").number(), 12.5);
    EXPECT_EQ(cells.at("A12").value, "Cu");
    int formulas = 0;
    for (const auto& sheet : {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"})
        for (const auto& [ref, cell] : book.cells(sheet))
            if (cell.formula) {
                ++formulas;
                EXPECT_FALSE(cell.value) << sheet << " " << ref;
            }
    EXPECT_GT(formulas, 0);
    // The transmission of V through Ni divides by V without filter.
    EXPECT_NE(cells.at("E226").formula->find("D226/$D$6"), std::string::npos);
    EXPECT_EQ(std::string(book.xml("xl/workbook.xml")
                              .child("workbook")
                              .child("calcPr")
                              .attribute("fullCalcOnLoad")
                              .value()),
              "1");

    // Every part is typed, every relationship leads to a part, untouched parts are equal.
    const auto contentTypes = book.xml("[Content_Types].xml");
    const auto types = contentTypes.child("Types");
    for (const auto& part : book.parts()) {
        if (part.ends_with("/"))
            continue;
        bool typed = types.find_child_by_attribute("Override", "PartName", ("/" + part).c_str());
        const auto dot = part.rfind('.');
        typed = typed ||
                types.find_child_by_attribute("Default", "Extension", part.substr(dot + 1).c_str());
        EXPECT_TRUE(typed) << part;
        if (part.ends_with(".rels")) {
            const auto folder = part.substr(0, part.find("_rels/"));
            const auto rels = book.xml(part);
            for (auto rel : rels.child("Relationships").children("Relationship")) {
                if (std::string(rel.attribute("TargetMode").value()) == "External")
                    continue;
                std::string target = rel.attribute("Target").value();
                target = target.starts_with("/") ? target.substr(1) : folder + target;
                for (auto up = target.find("/../"); up != std::string::npos;
                     up = target.find("/../")) {
                    const auto start = target.rfind('/', up - 1);
                    target.erase(start == std::string::npos ? 0 : start + 1,
                                 up + 4 - (start == std::string::npos ? 0 : start + 1));
                }
                EXPECT_TRUE(book.parts().contains(target)) << part << " -> " << target;
            }
        }
        if (!part.starts_with("xl/worksheets/sheet") && part != "xl/workbook.xml") {
            EXPECT_EQ(book.part(part), original.part(part)) << part;
        }
    }
}

TEST_F(Workbook, AMissingTemplateIsAFailedTransferAndWritesNothing) {
    ScalarTable table;
    const auto file = path("out.xlsx");
    const auto outcome = exportToLawTemplate(table, path("none.xlsx"), file, '.');
    EXPECT_TRUE(outcome.transferFailed);
    EXPECT_FALSE(std::filesystem::exists(file));
    test::writeText(path("bad.xlsx"), "not a zip");
    EXPECT_TRUE(exportToLawTemplate(table, path("bad.xlsx"), file, '.').transferFailed);
}

} // namespace
} // namespace kavro
