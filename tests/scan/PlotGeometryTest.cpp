#include "scan/PlotGeometry.h"

#include "core/Real6.h"

#include <cmath>
#include <gtest/gtest.h>

namespace kavro {
namespace {

// A record over positions first..last, step 1, nothing measured.
std::unique_ptr<trecdata> recordOver(std::int32_t first, std::int32_t last) {
    return std::make_unique<trecdata>(1, first, last, 0, 10);
}

PlotView viewOf(const trecdata& r, int cw, int ch, ZoomState zoom = {}) {
    return PlotView{viewFrameOf(r), zoom, cw, ch};
}

TEST(PlotGeometry, FullScaleIsTheSmallestNotBelowTheRate) {
    const std::vector<std::pair<double, int>> cases{{0, 0},     {50, 0},      {50.5, 1}, {750, 4},
                                                    {20000, 8}, {20000.5, 9}, {1e6, 9}};
    for (const auto& [rate, index] : cases) {
        EXPECT_EQ(fullScaleIndexFor(rate), index) << rate;
        auto r = recordOver(0, 100);
        r->storeReading(10, toReal6(rate).value());
        r->setRangeChoice(0);
        EXPECT_EQ(r->scaleIndex, index) << rate;
    }
}

TEST(PlotGeometry, RateOfHalfTheFullScaleLiesOnRow124Of250) {
    auto r = recordOver(200, 2600);
    r->setRangeChoice(4); // 500 cps
    const PlotView v = viewOf(*r, 600, 250);
    EXPECT_EQ(v.plotY(250), 124);
    EXPECT_EQ(v.plotY(0), 249);
    const auto ticks = rateTicks(v, 8);
    ASSERT_EQ(ticks.size(), 11u);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(ticks[i].rate, 50 * i);
        EXPECT_EQ(ticks[i].lineY, 250 + 21 - 25 * i);
    }
}

TEST(PlotGeometry, ZoomedRateTicksAreRoundAndInsideThePlot) {
    EXPECT_EQ(roundRateStep(123), 200);
    EXPECT_EQ(roundRateStep(1000), 1000);
    EXPECT_EQ(roundRateStep(0.31), 0.4);
    auto r = recordOver(200, 2600);
    r->setRangeChoice(5);                                              // 1000 cps
    const PlotView v = viewOf(*r, 600, 250, {0, 2, 0, 0, 2001, 1751}); // bottom of the plot
    const auto ticks = rateTicks(v, 8);
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().rate, 0);
    EXPECT_EQ(ticks.front().lineY, 250 + 21);
    const double step = ticks[1].rate - ticks[0].rate;
    EXPECT_EQ(step, roundRateStep(1000.0 * 32 / 2001));
    for (const auto& t : ticks)
        EXPECT_GT(t.lineY, 21);
}

TEST(PlotGeometry, AngleLabelStepsFollowTheViewWidth) {
    struct Case {
        std::int32_t first, last, step;
        const char* second;
    };
    for (const Case& c :
         {Case{200, 2600, 200, "20"}, Case{400, 1000, 40, "22"}, Case{400, 700, 20, "21"}}) {
        auto r = recordOver(c.first, c.last);
        const auto ticks = angleTicks(viewOf(*r, 1200, 300));
        EXPECT_EQ(angleLabelStep(r->viewSpan()), c.step);
        ASSERT_GE(ticks.size(), 2u);
        EXPECT_EQ(ticks[1].label, c.second) << c.first;
        EXPECT_EQ(ticks[1].x, int(std::lround(1200.0 / r->viewSpan() * c.step)));
    }
}

TEST(PlotGeometry, RegionOffAWholeDegreeIsDrawnFromItsWholeDegree) {
    auto r = recordOver(200, 2600);
    r->addRoi(410, 600);
    r->selectRoi(0);
    const PlotView v = viewOf(*r, 800, 300);
    EXPECT_EQ(angleTicks(v).front().label, "20");
    EXPECT_EQ(v.plotX(410), int(std::lround(800.0 / 201 * 10)));
    EXPECT_EQ(readoutPosition(v, 0), 400);
}

TEST(PlotGeometry, ScrolledLeftEdgeLabelsItsPosition) {
    auto r = recordOver(0, 2580); // span 2581, two X levels
    const PlotView v = viewOf(*r, 800, 300, {2, 0, 2581, 467, 0, 0});
    EXPECT_EQ(angleTicks(v).front().label, "23.35");
}

TEST(PlotGeometry, ReadoutSnapsToTheStepAndWritesTheLocaleSeparator) {
    auto r = std::make_unique<trecdata>(10, 200, 2600, 0, 10);
    const PlotView v = viewOf(*r, 2401, 300); // one pixel per position from 200
    for (int p = 425; p <= 434; ++p)
        EXPECT_EQ(readoutPosition(v, p - 200), 430) << p;
    EXPECT_EQ(readoutText(427, -1, '.'), "21.35 deg, ----");
    EXPECT_EQ(readoutText(427, -1, ','), "21,35 deg, ----");
    EXPECT_EQ(readoutText(430, 12.5, ','), "21,50 deg, 12,50 cps");
}

TEST(PlotGeometry, ReadoutOfANarrowZoomedPlotGivesTheAngleDrawn) {
    auto r = recordOver(400, 1200); // 40 degrees, 801 positions
    const PlotView v = viewOf(*r, 1000, 300, {1, 0, 801, 0, 0, 0});
    for (std::int32_t p : {400, 555, 1000, 1200})
        EXPECT_EQ(readoutPosition(v, v.plotX(p)), p);
}

// One zoom step and what it must leave behind.
struct ZoomCase {
    const char* name;
    std::int32_t first, last; // record span
    ZoomState before;
    int x, direction;
    ZoomState after;
    std::optional<bool> zoomx, unzoomx;
    bool pointto;
};

TEST(PlotGeometry, ZoomStepXTable) {
    const int cw = 700;
    const ZoomCase cases[] = {
        {"25 degrees cannot zoom", 400, 900, {}, 100, 1, {}, {}, {}, false},
        {"40 degrees: one step", 400, 1200, {}, 0, 1, {1, 0, 801, 0, 0, 0}, false, true, true},
        {"100 degrees: half", 400, 2400, {}, 0, 1, {1, 0, 1000, 0, 0, 0}, {}, true, false},
        {"100 degrees: whole",
         400,
         2400,
         {1, 0, 1000, 0, 0, 0},
         0,
         1,
         {2, 0, 2001, 0, 0, 0},
         false,
         true,
         true},
        {"right end", 400, 2400, {}, cw - 1, 1, {1, 0, 1000, 300, 0, 0}, {}, true, false},
        {"middle keeps the fraction",
         400,
         2400,
         {},
         350,
         1,
         {1, 0, 1000, 150, 0, 0},
         {},
         true,
         false},
        {"out to level 0",
         400,
         2400,
         {1, 0, 1000, 300, 0, 0},
         350,
         -1,
         {0, 0, 0, 0, 0, 0},
         true,
         false,
         false},
        {"out at level 0 does nothing", 400, 2400, {}, 350, -1, {}, {}, {}, false},
    };
    for (const auto& c : cases) {
        auto r = recordOver(c.first, c.last);
        ZoomState zoom = c.before;
        const auto b = zoomStepX(zoom, {viewFrameOf(*r), cw, 300}, c.x, c.direction);
        EXPECT_EQ(zoom, c.after) << c.name;
        EXPECT_EQ(b.zoomxEnabled, c.zoomx) << c.name;
        EXPECT_EQ(b.unzoomxEnabled, c.unzoomx) << c.name;
        EXPECT_EQ(b.pressPointto, c.pointto) << c.name;
    }
}

TEST(PlotGeometry, ZoomYAtAThousandCpsTakesFourStepsThenStops) {
    auto r = recordOver(200, 2600);
    r->setRangeChoice(5); // 1000 cps, index 4
    const ZoomContext context{viewFrameOf(*r), 700, 300};
    ZoomState zoom;
    for (int level = 1; level <= 4; ++level) {
        const auto b = zoomStepY(zoom, context, 0, false, 1);
        EXPECT_EQ(zoom.levelY, level);
        EXPECT_EQ(zoom.vRange, zoomRangeY[level]);
        EXPECT_EQ(b.pressPointto, level == 4);
        EXPECT_EQ(b.zoomyEnabled, level == 4 ? std::optional(false) : std::nullopt);
    }
    EXPECT_EQ(zoom.vRange, 10001);
    EXPECT_EQ(zoom.vPos, 0); // zoomed about the top row
    const auto again = zoomStepY(zoom, context, 0, false, 1);
    EXPECT_EQ(zoom.levelY, 4);
    EXPECT_EQ(again.zoomyEnabled, std::optional(false));
    for (int level = 3; level >= 0; --level) {
        const auto b = zoomStepY(zoom, context, 150, false, -1);
        EXPECT_EQ(zoom.levelY, level);
        EXPECT_EQ(b.zoomyEnabled, std::optional(true));
    }
    EXPECT_EQ(zoom, ZoomState{});
}

TEST(PlotGeometry, ResetEndsVerticalZoomAndFiftyCpsCannotZoom) {
    auto r = recordOver(200, 2600);
    r->setRangeChoice(6);
    ZoomState zoom{0, 3, 0, 0, 5001, 1000};
    auto b = zoomStepY(zoom, {viewFrameOf(*r), 700, 300}, 0, true, 0);
    EXPECT_EQ(zoom, ZoomState{});
    EXPECT_EQ(b.zoomyEnabled, std::optional(true));
    EXPECT_EQ(b.unzoomyEnabled, std::optional(false));
    r->setRangeChoice(1);
    b = zoomStepY(zoom, {viewFrameOf(*r), 700, 300}, 0, true, 0);
    EXPECT_EQ(b.zoomyEnabled, std::optional(false));
}

} // namespace
} // namespace kavro
