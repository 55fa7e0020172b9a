// The peak table's texts and its exports, which must say the same as each other.
#include "analysis/PeakTable.h"

#include "support/TempDir.h"
#include "support/XlsxReader.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace kavro::analysis {
namespace {

Evaluation twoPeaks() {
    Evaluation e;
    Peak kAlpha;
    kAlpha.centreDeg = 31.7312;
    kAlpha.centreUncertaintyDeg = 0.00213;
    kAlpha.fwhmDeg = 0.3051;
    kAlpha.heightCps = 2432.47;
    kAlpha.netAreaCounts = 15804.6;
    kAlpha.netAreaUncertaintyCounts = 131.2;
    kAlpha.reducedChiSquare = 1.0734;
    kAlpha.line = Identification{"Cu", "Kα", 1, 154.184};
    kAlpha.wavelengthPm = 154.1791;
    kAlpha.wavelengthUncertaintyPm = 0.0101;
    kAlpha.energyKeV = 8.04157;
    kAlpha.energyUncertaintyKeV = 0.00053;
    kAlpha.spacingPm = 282.0194;
    kAlpha.spacingUncertaintyPm = 0.0186;
    Peak edge;
    edge.centreDeg = 69.98;
    edge.fwhmDeg = 0.41;
    edge.profile = Profile::lorentzian;
    edge.cut = true;
    edge.wavelengthPm = 323.4;
    edge.energyKeV = 3.834;
    e.peaks = {kAlpha, edge};
    e.meanSpacingPm = 282.0194;
    e.meanSpacingUncertaintyPm = 0.0186;
    return e;
}

TEST(PeakTable, TextsCarryUnitsSeparatorAndOnlyWhatIsKnown) {
    const Evaluation e = twoPeaks();
    std::vector<std::string> headers;
    for (const PeakColumn& c : peakColumns())
        headers.push_back(columnHeader(c));
    EXPECT_EQ(headers,
              (std::vector<std::string>{"Line", "2θ [°]", "u(2θ) [°]", "FWHM [°]", "Height [cps]",
                                        "Net area [counts]", "u(net area) [counts]", "λ [pm]",
                                        "u(λ) [pm]", "E [keV]", "u(E) [keV]", "d [pm]", "u(d) [pm]",
                                        "Profile", "χ²/ν", "Cut"}));
    EXPECT_EQ(peakRowTexts(e.peaks[0], ','),
              (std::vector<std::string>{"Cu Kα, n = 1", "31,7312", "0,0021", "0,305", "2432,5",
                                        "15805", "131", "154,179", "0,010", "8,04157", "0,00053",
                                        "282,019", "0,019", "Gaussian", "1,07", ""}));
    const auto second = peakRowTexts(e.peaks[1], '.');
    EXPECT_EQ(second[0], "unidentified");
    EXPECT_EQ(second[1], "69.980") << "without an uncertainty, the column's own decimals";
    EXPECT_EQ(second[11], "") << "no spacing without a line";
    EXPECT_EQ(second[13], "Lorentzian");
    EXPECT_EQ(second[15], "cut");

    EXPECT_EQ(peakLabel(e.peaks[0], Axis::wavelength, '.'), "Cu Kα, n = 1, 154.2 pm");
    EXPECT_EQ(peakLabel(e.peaks[0], Axis::energy, ','), "Cu Kα, n = 1, 8,04 keV");
    EXPECT_EQ(peakLabel(e.peaks[0], Axis::armAngle, '.'), "Cu Kα, n = 1, 31.73°");
    EXPECT_EQ(peakLabel(e.peaks[0], Axis::braggAngle, '.'), "Cu Kα, n = 1, 15.87°");
    EXPECT_EQ(peakLabel(e.peaks[1], Axis::wavelength, '.'), "unidentified, 323.4 pm");
    EXPECT_EQ(spacingText(e, '.'), "d = 282.019 ± 0.019 pm (fitted to 1 peak)");
    EXPECT_EQ(spacingText(Evaluation{}, '.'), "");

    const std::string wide = peakTableText(e, '.', TableWidth::wide);
    EXPECT_NE(wide.find("\nCu Kα, n = 1  31.7312     0.0021  "), std::string::npos) << wide;
    EXPECT_NE(wide.find("\nunidentified   69.980"), std::string::npos) << wide;
    EXPECT_NE(wide.find("d = 282.019 ± 0.019 pm"), std::string::npos) << wide;
    EXPECT_NE(peakTableText(Evaluation{}, '.').find("No peaks found."), std::string::npos);
}

// A terminal of 100 columns shows the whole narrow table: each figure beside its uncertainty.
TEST(PeakTable, NarrowTableFitsAHundredColumns) {
    Evaluation e = twoPeaks();
    e.peaks[0].line = Identification{"Mo", "Kβ1", 3, 63.23}; // the longest label
    e.peaks[0].netAreaCounts = 1234567.8;
    e.peaks[0].netAreaUncertaintyCounts = 1111.1;
    const std::string table = peakTableText(e, ',');
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "Line                     2θ [°]           λ [pm]            E [keV]           d [pm]"
              "   Area [counts]");
    EXPECT_NE(table.find("\nMo Kβ1, n = 3  31,7312 ± 0,0021  154,179 ± 0,010  8,04157 ± 0,00053  "
                         "282,019 ± 0,019  1234568 ± 1111\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("\nunidentified*            69,980"), std::string::npos) << table;
    EXPECT_NE(table.find("\n* at the span's edge"), std::string::npos) << table;
    std::size_t start = 0;
    for (std::size_t end; (end = table.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = table.substr(start, end - start);
        const auto characters =
            std::ranges::count_if(line, [](char c) { return (c & 0xC0) != 0x80; });
        EXPECT_LE(characters, 100) << line;
    }
}

TEST(PeakTable, CsvHoldsTheSameTextsWithASeparatorThatCannotClash) {
    const Evaluation e = twoPeaks();
    const std::string point = peakTableCsv(e, '.');
    EXPECT_EQ(point.substr(0, point.find("\r\n")),
              "Line,2θ [°],u(2θ) [°],FWHM [°],Height [cps],Net area [counts],"
              "u(net area) [counts],λ [pm],u(λ) [pm],E [keV],u(E) [keV],d [pm],u(d) [pm],"
              "Profile,χ²/ν,Cut");
    // The label holds a comma: quoted where ',' separates the fields.
    EXPECT_NE(point.find("\r\n\"Cu Kα, n = 1\",31.7312,0.0021,"), std::string::npos) << point;
    const std::string comma = peakTableCsv(e, ',');
    EXPECT_NE(comma.find("\r\nCu Kα, n = 1;31,7312;0,0021;"), std::string::npos) << comma;
    EXPECT_NE(comma.find("\r\nunidentified;69,980;"), std::string::npos) << comma;
    EXPECT_EQ(std::count(comma.begin(), comma.end(), '\n'), 3);
}

class PeakTableFiles : public test::TempDirTest {};

TEST_F(PeakTableFiles, ExportsWriteTheTableAndReportFailure) {
    const Evaluation e = twoPeaks();
    ASSERT_TRUE(exportPeaksCsv(e, path("peaks.csv"), '.'));
    // A byte-order mark first, so spreadsheet programs read "2θ [°]" as UTF-8.
    EXPECT_EQ(test::readText(path("peaks.csv")), "\xEF\xBB\xBF" + peakTableCsv(e, '.'));

    ASSERT_TRUE(exportPeaksXlsx(e, path("peaks.xlsx")));
    test::XlsxReader book(path("peaks.xlsx"));
    ASSERT_TRUE(book.opened());
    const auto cells = book.cells("xl/worksheets/sheet1.xml");
    EXPECT_EQ(cells.at("A1").value, "Line");
    EXPECT_EQ(cells.at("H1").value, "λ [pm]");
    EXPECT_EQ(cells.at("A2").value, "Cu Kα, n = 1");
    // Numbers keep every digit; the texts' rounding is for reading only.
    EXPECT_DOUBLE_EQ(*cells.at("B2").number(), 31.7312);
    EXPECT_DOUBLE_EQ(*cells.at("H2").number(), 154.1791);
    EXPECT_DOUBLE_EQ(*cells.at("L2").number(), 282.0194);
    EXPECT_FALSE(cells.contains("L3")) << "no spacing for an unidentified peak";
    EXPECT_EQ(cells.at("P3").type, "b");
    EXPECT_EQ(cells.at("P3").value, "1");
    // Every column as wide as its widest text: "u(net area) [counts]" is 20 characters.
    const pugi::xml_document sheet = book.xml("xl/worksheets/sheet1.xml");
    std::map<int, double> widths;
    for (pugi::xml_node col : sheet.child("worksheet").child("cols").children("col"))
        widths[col.attribute("min").as_int()] = col.attribute("width").as_double();
    ASSERT_EQ(widths.size(), peakColumns().size());
    EXPECT_GE(widths[7], 20.0);
    EXPECT_GE(widths[1], 12.0) << "\"Cu Kα, n = 1\"";
    EXPECT_LT(widths[16], widths[7]);

    for (const FileOutcome& failed : {exportPeaksCsv(e, path("none/peaks.csv"), '.'),
                                      exportPeaksXlsx(e, path("none/peaks.xlsx"))})
        EXPECT_FALSE(failed.error.empty());
    EXPECT_FALSE(std::filesystem::exists(path("none")));
}

} // namespace
} // namespace kavro::analysis
