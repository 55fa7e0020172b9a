#include "scalar/ScalarChartData.h"

#include <gtest/gtest.h>

namespace kavro {
namespace {

ScalarTable tableOf(std::initializer_list<ScalarTable::Conditions> rows) {
    ScalarTable table;
    double rate = 10;
    for (const auto& c : rows)
        table.appendResult(c, rate += 10, ',');
    return table;
}

TEST(ChartData, RadiatorModePlacesNamesAtTheirIndexInAscendingOrder) {
    const auto table = tableOf({{"400 ", "Zn", "Ni", "E. S. 13", "0,5", 80},
                                {"400 ", "N/A", "none", "E. S. 13", "0,5", 80},
                                {"400 ", "V", "Xx", "E. S. 13", "0,5", 80},
                                {"400 ", "Zn", "none", "E. S. 13", "0,5", 80}});
    const auto points = chartPoints(table, 1, ',');
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].x, 0);
    EXPECT_EQ(points[0].label, "N/A");
    EXPECT_EQ(points[1].x, 1);
    EXPECT_EQ(points[1].colour, filterColorUnknown);
    // Equal X keeps table order, so a line joins them in the order measured.
    EXPECT_EQ(points[2].x, 8);
    EXPECT_EQ(points[2].y, 20);
    EXPECT_EQ(points[2].colour, filterColors[6]);
    EXPECT_EQ(points[3].y, 50);
    EXPECT_EQ(points[3].colour, filterColors[0]);
}

TEST(ChartData, EachVariableReadsItsColumn) {
    const ScalarTable::Row row{"1", "1 016 ", "Cu", "Co", "E. S. 20", "0,25", "85", "1 234,50"};
    struct Case {
        std::size_t variable;
        double x;
        std::string label;
    };
    for (const Case& c : {Case{0, 1016, ""}, Case{1, 7, "Cu"}, Case{2, 5, "Co"},
                          Case{3, 7, "E. S. 20"}, Case{4, 0.25, ""}, Case{5, 85, ""}}) {
        const auto p = chartPoint(row, c.variable, ',');
        ASSERT_TRUE(p) << c.variable;
        EXPECT_EQ(p->x, c.x) << c.variable;
        EXPECT_EQ(p->label, c.label) << c.variable;
        EXPECT_EQ(p->y, 1234.5);
    }
    auto unreadable = row;
    unreadable[5] = "abc";
    EXPECT_FALSE(chartPoint(unreadable, 4, ','));
    EXPECT_TRUE(chartPoints(ScalarTable{}, 0, ',').empty());
}

} // namespace
} // namespace kavro
