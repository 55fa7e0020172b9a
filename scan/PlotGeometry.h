#pragma once

#include "scan/trecdata.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The scan plot's arithmetic, shared by the window, the printout and kavro-cli: where a
// position and a rate land, which positions a span of columns needs, the axis labels, the
// zoom steps and the readout under the pointer. Nothing here knows a widget.
namespace kavro {

// The smallest full scale not below the rate (index into fullScaleCps; 9 above 20000).
int fullScaleIndexFor(double highestRate);

// Scroll ranges of the zoomed plot per level; range 0 means "not zoomed".
inline constexpr std::array<int, 8> zoomRangeY{0, 1001, 2001, 5001, 10001, 20001, 25001, 32762};
inline constexpr int maxZoomLevelY = 7;
// LX[level] of a view: 0, then the span (views below 1200 positions) or span/2 and span.
int zoomRangeX(std::int32_t viewSpan, int level);

// Zoom levels and the plot area's scroll ranges (HR, VR) and positions (HP, VP).
struct ZoomState {
    int levelX = 0;
    int levelY = 0;
    int hRange = 0;
    int hPos = 0;
    int vRange = 0;
    int vPos = 0;
    bool operator==(const ZoomState&) const = default;
};

// The record's side of the plot: its current view widened to whole degrees.
struct ViewFrame {
    std::int32_t viewStart = 0;
    std::int32_t viewOrigin = 0;
    std::int32_t viewLead = 0;
    std::int32_t viewSpan = 1;
    std::int32_t zoomLimitX = 0;
    std::int32_t startPos = 0;
    std::int32_t endPos = 0;
    std::int32_t step = 1;
    int scaleIndex = 0;
};
ViewFrame viewFrameOf(const trecdata& record);

// Everything a painter needs: the view, the zoom and the plot area's client size (on paper
// the plot area's outer size).
struct PlotView {
    ViewFrame frame;
    ZoomState zoom;
    int clientWidth = 1;
    int clientHeight = 1;

    double fullScale() const;
    // Pixels per position of the curve (halved at X level 1 of a two-level view).
    double pixelsPerPosition() const;
    int plotX(std::int32_t position) const;
    int plotY(double rate) const;
    int plotWidth() const { return std::max(zoom.hRange, clientWidth); }
    int plotHeight() const { return std::max(zoom.vRange, clientHeight); }
};

struct PlotPoint {
    int x = 0;
    int y = 0;
    bool measured = false;
};

// The points of the positions viewStart + first .. viewStart + last, widened by whole
// columns on both sides and limited to what lies near the visible part. `out` is reused.
void collectPoints(const trecdata& record, const PlotView& view, std::int32_t first,
                   std::int32_t last, std::vector<PlotPoint>& out);

// The span (counted from the view's first position) that covers plot columns left..right-1.
PositionSpan spanForColumns(const PlotView& view, int left, int right);

// Angle label step in positions: every 10, 5, 2 or 1 degrees by the view's width.
int angleLabelStep(std::int32_t viewSpan);
// "23" or "23.35" (always a point: the axis writes positions, not locale numbers).
std::string angleLabel(std::int32_t position);

// A tick of the rate axis: the y of its line and of its label's baseline (before the
// font's offset is added), both in axis-box pixels.
struct RateTick {
    int lineY = 0;
    int labelY = 0;
    double rate = 0;
};
std::vector<RateTick> rateTicks(const PlotView& view, int fontSize);
// A rate step of 1 to 10 times a power of ten, at least the given one.
double roundRateStep(double step);

// A tick of the angle axis: x offset from the plot area's left edge and its label.
struct AngleTick {
    int x = 0;
    std::string label;
};
std::vector<AngleTick> angleTicks(const PlotView& view);

// The record position under plot column x, snapped to the record's angular step.
std::int32_t readoutPosition(const PlotView& view, int x);
// "21.35 deg, ----" where nothing was measured (rate < 0), else "21.35 deg, 12.00 cps".
std::string readoutText(std::int32_t position, double rate, char decimalSeparator);

// What a zoom step asks of the buttons; unset means unchanged.
struct ZoomButtons {
    std::optional<bool> zoomxEnabled, unzoomxEnabled, zoomyEnabled, unzoomyEnabled;
    bool pressPointto = false;
    bool repaint = false; // axis box, plot area and plot
};
// The limits a zoom step needs: no record gives nullopt frame.
struct ZoomContext {
    std::optional<ViewFrame> frame;
    int clientWidth = 1;
    int clientHeight = 1;
};
// x, y relative to the visible part's top-left corner; direction +1 in, -1 out, 0 refresh.
ZoomButtons zoomStepX(ZoomState& zoom, const ZoomContext& context, int x, int direction);
ZoomButtons zoomStepY(ZoomState& zoom, const ZoomContext& context, int y, bool reset,
                      int direction);

} // namespace kavro
