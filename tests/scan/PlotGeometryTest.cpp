/*
 * Checks the arithmetic between a record and its drawn plot: full scales, ticks, curve points, the
 * readout under a column and the zoom steps. A test makes a record, fills it or picks its range or
 * region, and then builds a view from that state with a zoom and a window size; the functions
 * under test read the view. The curve points are compared with a slow walk over single positions
 * kept here. The zoom functions change a ZoomState in place and return what the buttons should do.
 */
#include "scan/PlotGeometry.h"

#include "core/Real6.h"

#include <algorithm>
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
    // The pairs sit on and just over a limit: 50 still fits index 0 while 50.5 needs index 1, and
    // rates above 20000 stay at index 9.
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
        // Tick lines carry an offset of 21 against plot rows: 0 cps is at 271, and 50 cps more
        // moves a line up 25 rows, ending at 21 for 500 cps.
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
    // 32 rows of the 2001 stand for about 15.99 cps, and that spacing is rounded up to a round
    // step, as 123 becomes 200 above.
    EXPECT_EQ(step, roundRateStep(1000.0 * 32 / 2001));
    for (const auto& t : ticks)
        EXPECT_GT(t.lineY, 21);
}

TEST(PlotGeometry, AngleLabelStepsFollowTheViewWidth) {
    struct Case {
        std::int32_t first, last, step;
        const char* second;
    };
    // A degree is 20 positions. For 400..1000 the label step of 40 puts the second label at
    // position 440, or 22 degrees; with a view span of 601 it falls at column 1200 / 601 * 40 =
    // 79.87, rounded to 80.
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

// The points as the painter's steps collect them, position by position.
std::vector<PlotPoint> pointsStepByStep(const trecdata& record, const PlotView& view,
                                        std::int32_t first, std::int32_t last) {
    const ViewFrame& f = view.frame;
    const double k = view.pixelsPerPosition();
    const auto col = [k](std::int32_t j) { return std::nearbyint(k * j); };
    // The span grows to the outermost positions sharing its edge columns, then by one more on
    // either side, so that the lines to the neighbouring points can be drawn too.
    while (col(first) == col(first - 1))
        --first;
    --first;
    while (col(last) == col(last - 1))
        ++last;
    ++last;
    last = std::min(last, f.viewSpan);
    first = std::max(first, 0);
    const std::int32_t s = f.step;
    std::int32_t p0 = f.viewStart + first;
    // Going one step further back makes up for the remainder of a negative position: for p0 = -35
    // and s = 4 it is -3, giving -32 and then -36. The loop then climbs in whole steps to the
    // first multiple inside the record.
    p0 = p0 - p0 % s - s;
    while (p0 < f.startPos)
        p0 += s;
    std::int32_t p1 = f.viewStart + last;
    // With s = 4, 403 goes up to 404 and then to 408 by the extra step. For s = 1 the remainder is
    // 0 and this would add a needless position.
    if (s != 1)
        p1 += s - p1 % s;
    p1 += s;
    while (p1 > f.endPos)
        p1 -= s;
    std::vector<PlotPoint> out;
    // Of a run a, b, c, d past the samples, c replaces b and d replaces c, so the list stays short
    // however long the record claims to be.
    int unsampled = 0; // points past the last sample so far: all unmeasured
    for (std::int32_t p = p0; p <= p1; ++p) {
        const int x = int(std::nearbyint(k * (p - f.viewOrigin)));
        if (p % s != 0 || x < view.zoom.hPos - s)
            continue;
        if (x > view.zoom.hPos + view.clientWidth + s)
            break;
        const double v = record.averageAt(p);
        // Of such a run only the first and the last point matter, and only they are kept.
        if (p >= f.startPos + sampleCount && ++unsampled > 2)
            out.pop_back();
        out.push_back({x, view.plotY(v), v > -1});
    }
    return out;
}

bool samePoints(const std::vector<PlotPoint>& a, const std::vector<PlotPoint>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](auto& p, auto& q) {
        return p.x == q.x && p.y == q.y && p.measured == q.measured;
    });
}

TEST(PlotGeometry, PointsOfEveryStepZoomAndSpanAreThoseOfEachPosition) {
    struct Case {
        std::int32_t step, start, end, width;
        ZoomState zoom;
    } cases[] = {
        {1, 200, 2600, 600, {}},  {2, 200, 2600, 600, {1, 0, 1200, 300, 0, 0}},
        {4, -35, 900, 333, {}},   {10, 0, 3600, 500, {2, 0, 3601, 1700, 0, 0}},
        {1, 300, 3600, 1000, {}}, // beyond the 2600 samples
        {2, 410, 700, 97, {}},
    };
    for (const auto& c : cases) {
        trecdata r(c.step, c.start, c.end, 0, 10);
        // A reading at every seventh sample leaves gaps for steps 1, 2 and 4, whose windows are
        // shorter than that. The rates reach 499 while the scale stays at its initial 50 cps.
        for (std::int32_t k = 0; k < sampleCount; k += 7)
            r.storeReading(k, toReal6(k % 500).value());
        const PlotView v = viewOf(r, c.width, 250, c.zoom);
        // One vector serves the four spans without being cleared here, so collectPoints has to
        // replace what the previous call left.
        std::vector<PlotPoint> points;
        for (auto [first, last] : {std::pair{-50, 3}, {0, 40}, {100, 101}, {-5, 5000}}) {
            collectPoints(r, v, first, last, points);
            EXPECT_TRUE(samePoints(points, pointsStepByStep(r, v, first, last)))
                << c.step << " " << c.start << ".." << c.end << " span " << first << ".." << last;
        }
    }
}

// A record claiming a span far beyond the arm's costs a paint no more than the pixels
// drawn: at most one point per sample and the two that bound the rest, one label a column.
TEST(PlotGeometry, AnAbsurdSpanCostsThePixelsDrawnOnly) {
    trecdata r(1, 0, 20'000'000, 0, 10);
    // About 40,000 positions share a column here, and this single reading must survive the
    // thinning.
    r.storeReading(100, toReal6(20).value());
    const PlotView v = viewOf(r, 500, 250);
    std::vector<PlotPoint> points;
    const PositionSpan span = spanForColumns(v, 0, v.clientWidth);
    collectPoints(r, v, span.start, span.end, points);
    EXPECT_LE(points.size(), std::size_t(sampleCount + 2));
    EXPECT_TRUE(std::ranges::any_of(points, [](const PlotPoint& p) { return p.measured; }));
    EXPECT_LE(points.back().x, v.clientWidth + 1);
    EXPECT_GE(points.back().x, v.clientWidth - 1) << "the columns up to the right edge are cleared";
    EXPECT_LE(angleTicks(v).size(), std::size_t(v.clientWidth + 1));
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
    // Range and span are both 2581, one pixel per position, so scroll position 467 is position
    // 467, or 23.35 degrees.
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
    // At level 1 the plot is 801 pixels wide in a window of 1000. Column 800 has to read 1200;
    // scaling by the window width would give about 1041.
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
    // An empty value means that the step leaves that button as it is.
    std::optional<bool> zoomx, unzoomx;
    bool pointto;
};

TEST(PlotGeometry, ZoomStepXTable) {
    const int cw = 700;
    // A span of 2001 gives ranges 1000 and 2001 for levels 1 and 2. The scroll position keeps the
    // chosen fraction of the plot under its column: at column 350 of 700 it is 500 - 350 = 150,
    // and at column 699 it is 998.57 - 699, rounded to 300.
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
    // The record's scale index is 4, which is also the number of vertical levels here; reaching
    // the last one disables zooming in and sets pressPointto.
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
    // With reset true and direction 0 the level is dropped at once. At the second call below the
    // state is already clear, and the 50 cps scale is what keeps zooming in disabled.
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
