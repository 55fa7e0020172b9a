#include "scalar/LawTemplate.h"
#include "scalar/ScalarWorkbook.h"
#include "support/DamagedZip.h"
#include "support/TempDir.h"
#include "support/XlsxReader.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kavro {
namespace {

using test::editZip;
using test::putEntry;
using test::RawZip;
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

const std::string firstSheet = "xl/worksheets/sheet1.xml";
const std::string workbookRels = "xl/_rels/workbook.xml.rels";

// The shipped template's text of a part, with `from` replaced by `to`.
std::string templatePart(const std::string& name, const std::string& from = {},
                         const std::string& to = {}) {
    std::string text = XlsxReader(KAVRO_MLAW).part(name).value_or("");
    if (!from.empty()) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from << " not in " << name;
        if (at != std::string::npos)
            text.replace(at, from.size(), to);
    }
    return text;
}

// Every way below of damaging the template is refused, before the measurement by the
// check and at the save by the fill, with a message that says what is wrong; nothing is
// saved, the previous file stays and no temporary file is left.
TEST_F(Workbook, ADamagedOrHostileTemplateIsRefusedAndThePreviousFileStays) {
    using Make = std::function<void(const std::string&)>;
    const auto edited = [](std::function<void(zip_t*)> edit) -> Make {
        return [=](const std::string& to) { editZip(KAVRO_MLAW, to, edit); };
    };
    const auto raw = [](std::function<void(RawZip&)> damage) -> Make {
        return [=](const std::string& to) {
            test::writeBytes(to, test::readBytes(KAVRO_MLAW));
            RawZip zip(to);
            damage(zip);
            zip.save();
        };
    };
    const auto firstSheetTarget = [&](const std::string& target, const std::string& extra = {}) {
        return edited([=](zip_t* zip) {
            putEntry(zip, workbookRels,
                     templatePart(workbookRels, "Target=\"worksheets/sheet1.xml\"",
                                  "Target=\"" + target + "\"" + extra));
        });
    };
    struct Case {
        const char* what;
        Make make;
        const char* says;
    } cases[] = {
        {"a part declaring 1 TiB",
         raw([](RawZip& zip) { zip.declareSize("xl/workbook.xml", std::uint64_t(1) << 40); }),
         "xl/workbook.xml declares 1099511627776 bytes"},
        {"a part declaring 65 MB",
         raw([](RawZip& zip) { zip.declareSize("xl/styles.xml", 65u << 20); }),
         "xl/styles.xml declares"},
        {"a damaged part nobody edits", raw([](RawZip& zip) { zip.flipDataByte("xl/styles.xml"); }),
         "xl/styles.xml is damaged"},
        {"a damaged first sheet", raw([](RawZip& zip) { zip.flipDataByte(firstSheet); }),
         "sheet1.xml is damaged"},
        {"the first sheet removed",
         edited([](zip_t* zip) { zip_delete(zip, test::entryIndex(zip, firstSheet)); }),
         "the first sheet's part xl/worksheets/sheet1.xml is missing"},
        {"the first sheet renamed", edited([](zip_t* zip) {
             zip_file_rename(zip, test::entryIndex(zip, firstSheet), "xl/worksheets/sheet9.xml", 0);
         }),
         "xl/worksheets/sheet1.xml is missing"},
        {"its relationship to another part", firstSheetTarget("styles.xml"),
         "the first sheet xl/styles.xml is not a worksheet"},
        {"its relationship out of the package", firstSheetTarget("../../outside.xml"),
         "outside the workbook (../../outside.xml)"},
        {"an external relationship",
         firstSheetTarget("file:///tmp/x.xml", " TargetMode=\"External\""), "outside the workbook"},
        {"its relationship missing", edited([](zip_t* zip) {
             putEntry(zip, workbookRels, templatePart(workbookRels, "Id=\"rId1\"", "Id=\"rId9\""));
         }),
         "relationship \"rId1\" is missing"},
        {"a chart sheet first", edited([](zip_t* zip) {
             putEntry(zip, "xl/chartsheets/sheet1.xml",
                      "<chartsheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/"
                      "main\"><sheetViews/></chartsheet>");
             putEntry(
                 zip, workbookRels,
                 templatePart(workbookRels, "worksheets/sheet1.xml", "chartsheets/sheet1.xml"));
         }),
         "the first sheet xl/chartsheets/sheet1.xml is not a worksheet"},
    };
    ScalarTable table;
    table.appendResult(at("Cu", "none"), 1500, '.');
    for (const auto& c : cases) {
        const auto folder = dir / c.what;
        std::filesystem::create_directories(folder);
        const std::string damaged = (folder / "MLaw.xlsx").string();
        const std::string saved = (folder / "law.xlsx").string();
        c.make(damaged);
        test::writeText(saved, "the previous file");

        EXPECT_NE(workbookTemplateProblem(damaged).find(c.says), std::string::npos)
            << c.what << ": " << workbookTemplateProblem(damaged);
        const auto outcome = exportToLawTemplate(table, damaged, saved, '.');
        EXPECT_TRUE(outcome.transferFailed) << c.what;
        EXPECT_NE(outcome.detail.find(c.says), std::string::npos)
            << c.what << ": " << outcome.detail;
        EXPECT_EQ(test::readText(saved), "the previous file") << c.what;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2) << c.what;
    }
    EXPECT_EQ(workbookTemplateProblem(KAVRO_MLAW), "");
}

TEST_F(Workbook, AFolderOrAFifoInTheTemplatesPlaceSaysWhatItIs) {
    std::filesystem::create_directory(path("folder.xlsx"));
    ASSERT_EQ(::mkfifo(path("fifo.xlsx").c_str(), 0600), 0);
    const std::pair<std::string, const char*> cases[] = {{path("folder.xlsx"), "is a folder"},
                                                         {path("fifo.xlsx"), "is a FIFO"},
                                                         {"/dev/null", "is a device"},
                                                         {path("none.xlsx"), "No such file"}};
    for (const auto& [file, says] : cases) {
        EXPECT_NE(workbookTemplateProblem(file).find(says), std::string::npos)
            << workbookTemplateProblem(file);
        const auto outcome = exportToLawTemplate(ScalarTable(), file, path("out.xlsx"), '.');
        EXPECT_TRUE(outcome.transferFailed);
        EXPECT_NE(outcome.detail.find(says), std::string::npos) << outcome.detail;
    }
    EXPECT_FALSE(std::filesystem::exists(path("out.xlsx")));
}

// MWLQKWZ is column 2^32 + 4: in 32-bit arithmetic it would pass for column D.
TEST_F(Workbook, AColumnBeyondTheLastIsNotTakenForAnother) {
    const std::string templ = path("MLaw.xlsx");
    editZip(KAVRO_MLAW, templ, [](zip_t* zip) {
        std::string sheet = templatePart(firstSheet);
        const auto row = sheet.find('>', sheet.find("<row r=\"12\""));
        ASSERT_NE(row, std::string::npos);
        sheet.insert(row + 1, "<c r=\"MWLQKWZ12\"><v>7</v></c>");
        putEntry(zip, firstSheet, sheet);
    });
    ScalarTable table;
    table.appendResult(at("Cu", "none"), 1500, '.');
    const auto outcome = exportToLawTemplate(table, templ, path("law.xlsx"), '.');
    ASSERT_TRUE(outcome.ok()) << outcome.detail;
    const auto cells = XlsxReader(path("law.xlsx")).cells(firstSheet);
    ASSERT_TRUE(cells.contains("D12"));
    EXPECT_EQ(cells.at("D12").number(), 1500);
    EXPECT_EQ(cells.at("MWLQKWZ12").number(), 7);
}

} // namespace
} // namespace kavro
