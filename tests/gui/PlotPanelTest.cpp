#include "PlotHarness.h"
#include "core/NumberText.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace kavro::test {
namespace {

// A record from 10 to 30 degrees drawn one pixel per position (x = position - 200) on a
// 250-pixel plot at 500 cps full scale.
class PlotPixels : public ::testing::Test {
protected:
    PlotHarness h{401, 250};
    std::unique_ptr<trecdata> record = makeRecord(1);

    std::unique_ptr<trecdata> makeRecord(int step) {
        auto r = std::make_unique<trecdata>(step, 200, 600, 0, 10);
        r->setRangeChoice(4); // 500 cps
        return r;
    }
    void showLines() {
        h.linebtn->setChecked(false);
        h.show(*record);
    }
    int limeCount() {
        int n = 0;
        for (int y = 0; y < h.image().height(); ++y)
            for (int x = 0; x < h.image().width(); ++x)
                n += h.lime(x, y);
        return n;
    }
};

TEST_F(PlotPixels, StepTwoReadingsJoinIntoOneLineAndAGapBreaksIt) {
    record = makeRecord(2);
    for (int p = 300; p <= 400; p += 2)
        measure(*record, p, 100); // row 250 - 50 - 1
    showLines();
    for (int x = 100; x < 200; ++x)
        EXPECT_TRUE(h.lime(x, 199)) << x;

    record = makeRecord(1);
    for (int p = 300; p <= 400; ++p)
        if (p != 350)
            measure(*record, p, 100);
    showLines();
    EXPECT_TRUE(h.lime(148, 199));
    EXPECT_FALSE(h.lime(150, 199));
    EXPECT_TRUE(h.lime(152, 199));
}

TEST_F(PlotPixels, HalfTheFullScaleLiesOnRow124AndEachPointIsOnePixel) {
    measure(*record, 400, 250);
    const double rates[] = {0, 10, 77, 120, 333, 490};
    for (int i = 0; i < 6; ++i)
        measure(*record, 250 + 3 * i, rates[i]);
    h.show(*record);
    EXPECT_TRUE(h.lime(200, 124));
    EXPECT_FALSE(h.lime(200, 123));
    EXPECT_FALSE(h.lime(200, 125));
    EXPECT_TRUE(h.lime(50, 249)); // a rate of 0 on the bottom row
    EXPECT_EQ(limeCount(), 7);
}

TEST_F(PlotPixels, LiveUpdateRedrawsOnlyItsOwnColumns) {
    for (int p = 300; p <= 320; ++p)
        measure(*record, p, 100);
    h.show(*record);
    const QImage before = h.image().copy();
    for (int p = 330; p <= 335; ++p)
        measure(*record, p, 200);
    measure(*record, 500, 200); // counted, but not part of this update
    h.plot->drawSpan(130, 135);
    for (int x = 130; x <= 135; ++x)
        EXPECT_TRUE(h.lime(x, 149)) << x;
    EXPECT_FALSE(h.lime(300, 149));
    for (int y = 0; y < 250; ++y) {
        for (int x = 0; x < 401; ++x) {
            if (x < 126 || x > 139) {
                ASSERT_EQ(h.image().pixel(x, y), before.pixel(x, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(PlotPixels, ReadingsOfARegionOffAWholeDegreeLieAtTheirOwnPosition) {
    record->addRoi(410, 600);
    record->selectRoi(0);
    measure(*record, 410, 250);
    PlotHarness wide(402, 250); // 201 positions from 400, two pixels each
    wide.show(*record);
    EXPECT_TRUE(wide.lime(20, 124));
    EXPECT_FALSE(wide.lime(0, 124));
}

TEST_F(PlotPixels, SwitchingToLinesRepaintsTheWholePlot) {
    for (int p = 300; p <= 310; ++p)
        measure(*record, p, p % 2 ? 100 : 200);
    h.show(*record);
    EXPECT_EQ(limeCount(), 11);
    h.linebtn->click(); // up: lines
    EXPECT_GE(limeCount(), 10);
}

TEST(PlotAxes, AngleTicksFollowTheViewWidth) {
    PlotHarness h(800, 250);
    struct Case {
        std::int32_t first, last;
        int ticks;
    };
    for (const Case& c : {Case{200, 2600, 13}, Case{400, 1000, 16}, Case{400, 700, 16}}) {
        trecdata r(1, c.first, c.last, 0, 10);
        h.show(r);
        const QImage axes = h.window.findChild<QWidget*>("PaintBox2")->grab().toImage();
        const int tickRow = 250 + 21;
        int ticks = 0;
        for (int x = 50; x < 851; ++x)
            ticks += axes.pixelColor(x, tickRow) == limeColor;
        EXPECT_EQ(ticks, c.ticks) << c.first;
        const PlotView view{viewFrameOf(r), {}, 800, 250};
        for (const auto& t : angleTicks(view))
            EXPECT_EQ(axes.pixelColor(50 + t.x, tickRow), limeColor) << t.label;
    }
}

// The mouse modes, the zoom steps and the full scale through the window's own controls.
class PlotZoom : public ::testing::Test {
protected:
    PlotHarness h{700, 300};
    trecdata record{1, 400, 2400, 0, 10}; // 100 degrees
    void SetUp() override {
        record.setRangeChoice(5); // 1000 cps
        h.show(record);
    }
    void click(Qt::MouseButton button, QPoint at) {
        QTest::mouseClick(h.plotWidget(), button, {}, at);
    }
};

TEST_F(PlotZoom, ZoomXFollowsTheMouseAndTheButtons) {
    EXPECT_TRUE(h.zoomx->isEnabled());
    EXPECT_FALSE(h.unzoomx->isEnabled());
    h.zoomx->click();
    click(Qt::LeftButton, {699, 10}); // the right end stays under the pointer
    EXPECT_EQ(h.plot->zoom(), (ZoomState{1, 0, 1000, 300, 0, 0}));
    EXPECT_EQ(h.zoomx->tag(), 1);
    EXPECT_EQ(h.plotWidget()->width(), 1000);
    EXPECT_TRUE(h.unzoomx->isEnabled());
    click(Qt::LeftButton, {300 + 350, 10});
    EXPECT_EQ(h.plot->zoom(), (ZoomState{2, 0, 2001, 951, 0, 0}));
    EXPECT_TRUE(h.pointto->isChecked());
    EXPECT_FALSE(h.zoomx->isEnabled());
    h.unzoomx->click();
    h.unzoomx->click();
    EXPECT_EQ(h.plot->zoom(), ZoomState{});
    EXPECT_FALSE(h.unzoomx->isEnabled());
    EXPECT_TRUE(h.zoomx->isEnabled());
}

TEST_F(PlotZoom, ChangingTheRangeEndsVerticalZoomAndReportsTheChoice) {
    QSignalSpy chosen(h.plot.get(), &PlotPanel::rangeChosen);
    h.zoomy->click();
    click(Qt::LeftButton, {10, 150});
    click(Qt::LeftButton, {10, 150});
    EXPECT_EQ(h.plot->zoom().levelY, 2);
    EXPECT_EQ(h.zoomy->tag(), 2);
    EXPECT_EQ(h.plotWidget()->height(), 2001);
    click(Qt::RightButton, {10, 150});
    EXPECT_EQ(h.plot->zoom().levelY, 1);
    h.chooseRange(7); // 5000 cps
    EXPECT_EQ(h.plot->zoom(), ZoomState{});
    EXPECT_EQ(record.scaleIndex, 6);
    EXPECT_EQ(record.rangeChoice, 7);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 7);
    EXPECT_TRUE(h.zoomy->isEnabled());
    EXPECT_FALSE(h.unzoomy->isEnabled());

    h.plot->rangeChange(false); // the program re-ranges: nothing reported
    EXPECT_EQ(chosen.count(), 1);
}

TEST_F(PlotZoom, ReadoutFollowsThePointerOnlyInReadoutMode) {
    measure(record, 431, 12.5);
    QMouseEvent move(QEvent::MouseMove, QPointF(21, 5), QPointF(21, 5), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // 2001 positions on 700 pixels: column 21 is position 400 + 60.
    QApplication::sendEvent(h.plotWidget(), &move);
    EXPECT_EQ(h.coords->text().toStdString(), readoutText(460, -1, localeDecimalSeparator()));
    QMouseEvent onReading(QEvent::MouseMove, QPointF(11, 5), QPointF(11, 5), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h.plotWidget(), &onReading);
    EXPECT_EQ(h.coords->text().toStdString(), readoutText(431, 12.5, localeDecimalSeparator()));
    h.zoomy->click();
    QApplication::sendEvent(h.plotWidget(), &move);
    EXPECT_EQ(h.coords->text().toStdString(), readoutText(431, 12.5, localeDecimalSeparator()));
}

} // namespace
} // namespace kavro::test
