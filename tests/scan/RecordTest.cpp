/*
 * Checks the scan record: its samples, its regions, the view derived from them and the choice of
 * full scale. Readings go in through storeReading, which spreads one rate over a window of
 * samples, and come out through averageAt, which takes the mean over the same kind of window.
 * Samples are indexed from the record's start position, and -1.0 stands for "no reading"
 * throughout. The selected region, or -1 for the whole record, decides what the view methods and
 * the automatic full scale look at.
 */
#include "core/Real6.h"
#include "scan/ScanConditions.h"
#include "scan/ScanExport.h"
#include "scan/trecdata.h"

#include <gtest/gtest.h>
#include <limits>

namespace kavro {
namespace {

Real6 rate(double v) {
    return toReal6(v).value();
}

// Every sample from `first` to `last` holds rate index + 1 and is measured.
void measureRange(trecdata& r, int first, int last) {
    for (int i = first; i <= last; ++i)
        r.samples[i] = Sample{rate(i + 1), 1, 0};
}

std::vector<int> measuredIndices(const trecdata& r) {
    std::vector<int> out;
    for (int i = 0; i < sampleCount; ++i)
        if (r.samples[i].measured)
            out.push_back(i);
    return out;
}

std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

TEST(Record, FreshRecordHoldsNothing) {
    trecdata r(4, 200, 2600, 10, 20);
    EXPECT_EQ(r.roiCount, 0);
    EXPECT_EQ(r.currentRoi, -1);
    // Region -1 means the whole record, so its bounds are the start and last position given to the
    // constructor.
    EXPECT_EQ(r.roiBounds(-1), (PositionSpan{200, 2600}));
    EXPECT_EQ(r.angularStep, 4);
    EXPECT_EQ(r.angleOffset, 10);
    EXPECT_EQ(r.dwellTime, 20);
    EXPECT_EQ(r.scaleIndex, 0);
    EXPECT_EQ(r.rangeChoice, 0);
    EXPECT_TRUE(r.offsetEnabled);
    EXPECT_FALSE(r.modified);
    EXPECT_TRUE(r.comment.empty());
    EXPECT_TRUE(r.fileName.empty());
    for (int p : {199, 200, 1000, 2600, 2601})
        EXPECT_EQ(r.averageAt(p), -1.0) << p;
    EXPECT_TRUE(measuredIndices(r).empty());
}

TEST(Record, AddRoiStopsAtFive) {
    trecdata r(1, 0, 2599, 0, 10);
    // The sixth call, 500 to 550, must be dropped without a sign: there are five slots, and the
    // fifth keeps 400 to 450.
    for (std::int16_t i = 0; i < 6; ++i)
        r.addRoi(100 * i, 100 * i + 50);
    EXPECT_EQ(r.roiCount, 5);
    EXPECT_EQ(r.rois[4].start, 400);
    EXPECT_EQ(r.roiBounds(4), (PositionSpan{400, 450}));
    EXPECT_EQ(r.roiBounds(5), std::nullopt);
    EXPECT_EQ(r.roiBounds(-2), std::nullopt);
}

// The selection is held between -1 and the number of regions less one. With two regions, 3 becomes
// 1 and -5 becomes -1; with none, everything becomes -1.
TEST(Record, SelectRoiClampsToTheLastRegion) {
    struct Case {
        int regions, select, expected;
    } cases[] = {{2, 3, 1},  {2, 1, 1},  {2, 0, 0},   {2, -1, -1}, {2, -5, -1},
                 {0, 0, -1}, {0, 4, -1}, {0, -1, -1}, {0, -2, -1}};
    for (const auto& c : cases) {
        trecdata r(1, 0, 2599, 0, 10);
        for (int i = 0; i < c.regions; ++i)
            r.addRoi(10 * i, 10 * i + 5);
        r.selectRoi(c.select);
        EXPECT_EQ(r.currentRoi, c.expected) << c.regions << " regions, select " << c.select;
    }
}

// After a deletion the selection stays at its index if a region has moved into it, and otherwise
// goes to the new last one. With -1 selected, nothing is deleted.
TEST(Record, DeleteCurrentRoiMovesLaterRegionsDown) {
    struct Case {
        int regions, selected;
        std::vector<std::int16_t> startsLeft;
        int selectedAfter;
    } cases[] = {
        {3, 2, {0, 10}, 1},  // the last one, selected: selection moves back
        {3, 0, {10, 20}, 0}, // the first one: the next takes its place
        {1, 0, {}, -1},      // the only one
        {3, -1, {0, 10, 20}, -1},
    };
    for (const auto& c : cases) {
        trecdata r(1, 0, 2599, 0, 10);
        for (int i = 0; i < c.regions; ++i)
            r.addRoi(10 * i, 10 * i + 5);
        r.selectRoi(c.selected);
        r.deleteCurrentRoi();
        std::vector<std::int16_t> starts;
        for (int i = 0; i < r.roiCount; ++i)
            starts.push_back(r.rois[i].start);
        EXPECT_EQ(starts, c.startsLeft) << "delete " << c.selected << " of " << c.regions;
        EXPECT_EQ(r.currentRoi, c.selectedAfter) << "delete " << c.selected << " of " << c.regions;
    }
}

TEST(Record, RoiTextUsesTheSeparator) {
    trecdata r(1, 200, 2600, 0, 10);
    r.addRoi(200, 300);
    EXPECT_EQ(r.roiText(0, ','), "10,00 deg to 15,00 deg");
    // Positions are twentieths of a degree: 200 / 20 = 10.00 and 2600 / 20 = 130.00.
    EXPECT_EQ(r.roiText(-1, '.'), "10.00 deg to 130.00 deg");
    EXPECT_EQ(r.roiText(1, '.'), std::nullopt);
}

// A scan over regions covers them, not the arm's whole range: the plot's header and the
// worksheet say what was scanned.
TEST(Record, TheSpanScannedIsTheRegionsWhileAllAreShown) {
    trecdata r(1, 300, 2400, 0, 10); // 15 to 120 degrees
    EXPECT_EQ(r.shownRangeText('.'), "15.00 deg to 120.00 deg");
    r.addRoi(400, 1000);
    r.addRoi(1200, 2200);
    r.selectRoi(-1);
    // The span runs from 400 / 20 = 20 degrees to 2200 / 20 = 110 degrees and takes in the gap
    // between the regions, 1000 to 1200.
    EXPECT_EQ(r.shownRangeText(','), "20,00 deg to 110,00 deg");
    EXPECT_EQ(scanConditionsOf(r).startDeg, 20.0);
    EXPECT_EQ(scanConditionsOf(r).endDeg, 110.0);
    r.selectRoi(1);
    EXPECT_EQ(r.shownRangeText('.'), "60.00 deg to 110.00 deg");
}

TEST(Record, CopyRoisGivesAllFiveSlotsLittleEndian) {
    trecdata r(1, 0, 2599, 0, 10);
    r.addRoi(400, 600);
    r.addRoi(-2, 0x1234);
    const RoiCopy copy = r.copyRois();
    EXPECT_EQ(copy.count, 2);
    // Each region is two 16-bit words, start then end: 400 is 0x0190 and goes out as 0x90, 0x01,
    // and -2 as 0xFE, 0xFF. The initializer leaves the other twelve bytes zero, which stands for
    // the three slots not in use.
    const std::array<std::uint8_t, 20> expected{0x90, 0x01, 0x58, 0x02, 0xFE, 0xFF, 0x34, 0x12};
    EXPECT_EQ(copy.bytes, expected);
}

// The window around index k is k alone for step 1, k to k + 1 for step 2, k - 1 to k + 2 for step
// 4 and k - 4 to k + 4 for step 10. It is cut at index 0, at the record's last position and at the
// end of the sample array. For step 10 at k = 100 in a record from 200 to 300, 96 to 104 becomes
// 96 to 100.
TEST(Record, StoreReadingFillsTheClippedStepWindow) {
    struct Case {
        int step, lastPosition, k;
        std::vector<int> measured;
    } cases[] = {
        {1, 2600, 5, {5}},
        {2, 2600, 5, {5, 6}},
        {4, 2600, 5, range(4, 7)},
        {4, 2600, 0, range(0, 2)},
        {10, 2600, 20, range(16, 24)},
        {10, 2600, 2, range(0, 6)},
        {10, 3000, 2599, range(2595, 2599)}, // the last sample of the array
        {10, 300, 100, range(96, 100)},      // the last position of the record
        {2, 300, 101, {}},                   // beyond the record's range
        {4, 100, 2, {}},                     // a record ending before its start
    };
    for (const auto& c : cases) {
        trecdata r(c.step, 200, c.lastPosition, 0, 10);
        r.storeReading(c.k, rate(7.5));
        EXPECT_EQ(measuredIndices(r), c.measured) << "step " << c.step << ", k " << c.k;
        // The flag is expected even in the two cases where no sample was stored. Only a negative
        // index, tested next, leaves it unset.
        EXPECT_TRUE(r.modified);
        for (int i : c.measured)
            EXPECT_EQ(r.samples[i].rate, rate(7.5));
    }
}

TEST(Record, StoreReadingAtANegativeIndexDoesNothing) {
    trecdata r(10, 200, 2600, 0, 10);
    r.storeReading(-1, rate(7.5));
    EXPECT_TRUE(measuredIndices(r).empty());
    EXPECT_FALSE(r.modified);
}

TEST(Record, LaterReadingOverwritesTheSharedSamples) {
    trecdata r(4, 200, 2600, 0, 10);
    // The first window is 3 to 6, so samples 5 and 6 are written twice and the later rate stays.
    // Sample 4 lies outside the second window and keeps 10.
    r.storeReading(4, rate(10));
    r.storeReading(6, rate(20)); // window 5..8 shares 5 and 6
    EXPECT_EQ(r.rawRate(4), 10);
    EXPECT_EQ(r.rawRate(5), 20);
    EXPECT_EQ(r.rawRate(8), 20);
}

// The mean runs over the same window that storeReading fills, cut at index 0, and leaves out
// unmeasured samples. Step 10 at k = 10 takes the rates 7 to 12, 14 and 15, which is 86 / 8 =
// 10.75. If the centre itself is unmeasured the result is -1.0, whatever its neighbours hold.
TEST(Record, AverageAtMeansTheMeasuredSamplesOfTheWindow) {
    // Sample i holds rate i + 1; sample 12 is not measured.
    struct Case {
        int step, k;
        double mean;
    } cases[] = {
        {1, 7, 8},       {2, 7, 8.5}, {4, 7, 8.5}, // samples 6..9
        {10, 0, 3},                                // samples 0..4 only
        {10, 10, 10.75},                           // 6..14 without 12
        {4, 12, -1.0},                             // the centre is not measured
        {2, 11, 12},                               // 11 and 12, 12 unmeasured
        {1, 25, -1.0},
    };
    for (const auto& c : cases) {
        trecdata r(c.step, 100, 2600, 0, 10);
        measureRange(r, 0, 19);
        r.samples[12].measured = 0;
        EXPECT_DOUBLE_EQ(r.averageAt(100 + c.k), c.mean) << "step " << c.step << ", k " << c.k;
    }
}

TEST(Record, ReadingsAreOnlyFoundInsideTheRecord) {
    trecdata r(1, 100, 2800, 0, 10);
    measureRange(r, 0, 2599);
    EXPECT_EQ(r.averageAt(99), -1.0);
    EXPECT_EQ(r.averageAt(2700), -1.0); // past the sample array, inside the range
    EXPECT_FALSE(r.isMeasured(2700));
    // sampleIndex checks the position against the record's range and not against the array.
    // Position 2700 therefore gives 2600, one past the last sample, and a caller has to compare
    // the result with sampleCount before indexing.
    EXPECT_EQ(r.sampleIndex(2700), 2600);
    EXPECT_EQ(r.sampleIndex(2801), -1);
    EXPECT_EQ(r.positionOf(5), 105);
    EXPECT_EQ(r.rawRate(-1), -1.0);
    EXPECT_EQ(r.rawRate(2600), -1.0);
    EXPECT_EQ(r.rawRate(2599), 2600);
}

TEST(Record, RawRateIgnoresTheMeasuredFlag) {
    trecdata r(1, 100, 2800, 0, 10);
    r.samples[3].rate = rate(4);
    EXPECT_EQ(r.rawRate(3), 4);
    EXPECT_EQ(r.averageAt(103), -1.0);
}

TEST(Record, AverageAtViewCountsFromTheViewOrigin) {
    trecdata r(1, 100, 2600, 0, 10);
    measureRange(r, 0, 2599);
    EXPECT_EQ(r.averageAtView(5), 6); // whole record: i is the sample index
    r.addRoi(410, 500);
    r.selectRoi(0);
    // The view starts at 400 because the region's start, 410, is rounded down to a whole degree.
    // Position 405 lies before the region but is still read.
    EXPECT_EQ(r.averageAtView(5), 306); // origin 400: position 405, index 305
    // 400 - 301 is position 99, one before the record's start.
    EXPECT_EQ(r.averageAtView(-301), -1.0);
    EXPECT_EQ(r.averageAtView(2300), -1.0); // index 2600
}

// A whole degree is 20 positions. For 410 to 615 the origin is 400, the lead 410 - 400 = 10, and
// the end goes up to 620, so the span is 620 - 400 + 1 = 221. Negative starts must round down and
// not towards zero: -5 gives origin -20 and lead 15. The zoom limit grows with the span, from 1 at
// 1181 to 2 at 1201.
TEST(Record, ViewArithmeticFloorsAndCeilsToWholeDegrees) {
    struct Case {
        int start, end, origin, lead, span, zoomLimit;
    } cases[] = {
        {200, 2600, 200, 0, 2401, 2}, {300, 900, 300, 0, 601, 1}, {400, 600, 400, 0, 201, 0},
        {410, 615, 400, 10, 221, 0},  {-5, -1, -20, 15, 21, 0},   {-45, 10, -60, 15, 81, 0},
        {0, 599, 0, 0, 601, 1},       {0, 1180, 0, 0, 1181, 1},   {0, 1181, 0, 0, 1201, 2},
    };
    for (const auto& c : cases) {
        trecdata whole(1, c.start, c.end, 0, 10);
        trecdata region(1, -100, 2600, 0, 10);
        region.addRoi(c.start, c.end);
        region.selectRoi(0);
        // The same limits are tried as a whole record and as a selected region, since both must
        // give the same view.
        for (const trecdata* r : {&whole, &region}) {
            SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
            EXPECT_EQ(r->viewOrigin(), c.origin);
            EXPECT_EQ(r->viewLead(), c.lead);
            EXPECT_EQ(r->viewSpan(), c.span);
            EXPECT_EQ(r->zoomLimitX(), c.zoomLimit);
        }
    }
}

// Only a damaged file holds such positions; the arithmetic on them must stay defined.
TEST(Record, PositionsAtTheEndsOfTheInt32RangeStayDefined) {
    constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
    trecdata high(1, highest - 5, highest, 0, 10);
    high.storeReading(5, rate(3));
    EXPECT_EQ(high.positionOf(5), highest);
    EXPECT_EQ(high.averageAt(highest), 3);
    // The last position is the highest 32-bit value, so a loop that steps past it in 32 bits would
    // overflow. The record must still give its one row.
    EXPECT_EQ(exportedRows(high).size(), 1u);
    trecdata low(1, lowest + 5, 0, 0, 10);
    // The start is -2147483643, and rounding it down to a whole degree gives -2147483660, which no
    // longer fits in 32 bits. The lead is the difference, 17.
    EXPECT_EQ(low.viewLead(), 17);
}

// Choice 0 selects the first full scale that the largest rate does not exceed. The limits are
// inclusive, so 50 stays at index 0 and 50.5 moves to 1. Rates above the last limit stay at index
// 9, and an empty record gets index 0.
TEST(Record, SetRangeChoiceFindsTheFullScale) {
    struct Case {
        double maximum;
        int scaleIndex;
    } cases[] = {{-1, 0},   {0, 0},     {50, 0},      {50.5, 1},
                 {1000, 4}, {20000, 8}, {20000.5, 9}, {1e6, 9}};
    for (const auto& c : cases) {
        trecdata r(1, 200, 2600, 0, 10);
        r.storeReading(10, rate(1));
        if (c.maximum >= 0)
            r.storeReading(20, rate(c.maximum));
        r.setRangeChoice(0);
        EXPECT_EQ(r.scaleIndex, c.scaleIndex) << c.maximum;
    }
    trecdata empty(1, 200, 2600, 0, 10);
    empty.setRangeChoice(0);
    EXPECT_EQ(empty.scaleIndex, 0);
}

TEST(Record, AutomaticRangeLooksAtTheCurrentViewOnly) {
    trecdata r(1, 200, 2600, 0, 10);
    r.storeReading(10, rate(40));   // position 210
    r.storeReading(500, rate(900)); // position 700
    r.addRoi(200, 300);
    r.selectRoi(0);
    r.setRangeChoice(0);
    EXPECT_EQ(r.scaleIndex, 0);
    r.selectRoi(-1);
    // The choice has to be set again after the selection changes, because the maximum is looked up
    // in the view selected at the time of the call. The 900 at position 700 counts only now.
    r.setRangeChoice(0);
    EXPECT_EQ(r.scaleIndex, 4);
    r.setRangeChoice(3);
    EXPECT_EQ(r.rangeChoice, 3);
    // A choice other than 0 is one more than the index it selects, so 3 gives 2. An oversized
    // choice such as 200 is kept as it is while the index stops at 9.
    EXPECT_EQ(r.scaleIndex, 2);
    // The live record takes the choice from the apparatus's settings, any byte at all.
    r.setRangeChoice(200);
    EXPECT_EQ(r.rangeChoice, 200);
    EXPECT_EQ(r.scaleIndex, 9);
}

TEST(Record, AutomaticRangeCopesWithAHugeSpan) {
    // The span is 4,000,000,000 positions, more than a signed 32-bit integer can hold, so the
    // width of the view must not be computed in that type.
    trecdata r(1, -2'000'000'000, 2'000'000'000, 0, 10);
    r.storeReading(5, rate(60));
    r.setRangeChoice(0);
    EXPECT_EQ(r.scaleIndex, 1);
}

TEST(Record, SettersMarkWhatTheyShould) {
    trecdata r(1, 200, 2600, 0, 10);
    r.setDetectorVoltage(95);
    // The setting counts in steps of four: 95 * 4 = 380.
    EXPECT_EQ(fromReal6(r.detectorVoltage), 380);
    r.setAngleOffset(-7);
    EXPECT_EQ(r.angleOffset, -7);
    // Voltage and offset leave the record unmodified; of the three setters here, only the comment
    // marks it.
    EXPECT_FALSE(r.modified);
    r.setComment("x");
    EXPECT_EQ(r.comment, "x");
    EXPECT_TRUE(r.modified);
}

TEST(Record, ClearSamplesDropsReadingsAndRegions) {
    trecdata r(1, 200, 2600, 0, 10);
    r.storeReading(3, rate(5));
    r.addRoi(300, 400);
    r.selectRoi(0);
    r.clearSamples();
    EXPECT_TRUE(measuredIndices(r).empty());
    // The rate itself is set back to zero along with the measured flag, which rawRate shows
    // because it ignores the flag.
    EXPECT_EQ(r.rawRate(3), 0);
    EXPECT_EQ(r.roiCount, 0);
    EXPECT_EQ(r.currentRoi, 0); // left as it was
}

} // namespace
} // namespace kavro
