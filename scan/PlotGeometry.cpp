#include "scan/PlotGeometry.h"

#include "core/Elements.h"
#include "core/NumberText.h"
#include "core/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kavro {

int fullScaleIndexFor(double highestRate) {
    int i = 0;
    while (i < int(fullScaleCps.size()) - 1 && highestRate > fullScaleCps[i])
        ++i;
    return i;
}

int zoomRangeX(std::int32_t viewSpan, int level) {
    if (level <= 0)
        return 0;
    if (viewSpan < 1200 || level >= 2)
        return viewSpan;
    return viewSpan / 2;
}

ViewFrame viewFrameOf(const trecdata& record) {
    ViewFrame f;
    const PositionSpan view = record.roiBounds(record.currentRoi).value_or(PositionSpan{});
    f.viewStart = view.start;
    f.viewOrigin = record.viewOrigin();
    f.viewLead = record.viewLead();
    f.viewSpan = std::max(record.viewSpan(), 1);
    f.zoomLimitX = record.zoomLimitX();
    f.startPos = record.startPos;
    f.endPos = record.endPos;
    f.step = std::max(record.angularStep, 1);
    f.scaleIndex = std::min<int>(record.scaleIndex, int(fullScaleCps.size()) - 1);
    return f;
}

namespace {

bool halvedLevel(const ViewFrame& f, const ZoomState& z) {
    return f.zoomLimitX == 2 && z.levelX == 1;
}

// Pixels per position before the halving of a two-level view's first level.
double unhalvedScale(const PlotView& v) {
    if (v.zoom.hRange >= v.clientWidth)
        return 1.0;
    if (v.zoom.hRange > 0)
        return double(v.clientWidth) / v.zoom.hRange;
    return double(v.clientWidth) / v.frame.viewSpan;
}

std::int32_t clampScroll(double q, int range, int client) {
    const auto pos = nint(std::min(std::max(q, 0.0), double(range - client)));
    return int(std::clamp<std::int64_t>(pos, 0, std::max(range - client, 0)));
}

} // namespace

double PlotView::fullScale() const {
    return fullScaleCps[frame.scaleIndex];
}

double PlotView::pixelsPerPosition() const {
    const double k = unhalvedScale(*this);
    return halvedLevel(frame, zoom) ? k / 2 : k;
}

int PlotView::plotX(std::int32_t position) const {
    return int(nint(pixelsPerPosition() * (position - frame.viewOrigin)));
}

int PlotView::plotY(double rate) const {
    const double u = rate / fullScale();
    const int height = zoom.vRange != 0 ? zoom.vRange : clientHeight;
    return height - int(nint(u * height)) - 1;
}

namespace {

// The smallest j in lo..hi at which `holds` turns true (hi + 1 when it never does), for a
// predicate that stays true once it is: bisection, so that a wide view costs no more than
// a narrow one.
template <typename Predicate>
std::int64_t firstWhere(std::int64_t lo, std::int64_t hi, Predicate holds) {
    while (lo <= hi) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        if (holds(mid))
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return lo;
}

// The multiple of s at or above p (s > 0; also for negative p).
std::int64_t alignedUp(std::int64_t p, std::int64_t s) {
    const std::int64_t r = ((p % s) + s) % s;
    return r == 0 ? p : p + s - r;
}

} // namespace

void collectPoints(const trecdata& record, const PlotView& view, std::int32_t first,
                   std::int32_t last, std::vector<PlotPoint>& out) {
    out.clear();
    const ViewFrame& f = view.frame;
    const double k = view.pixelsPerPosition();
    const auto col = [k](std::int64_t j) { return nint(k * double(j)); };
    // Widened to whole columns: first back to the first position of its column, last on to
    // the first position of the next column unless it is one already; then one more each.
    const std::int64_t columnWidth = std::int64_t(1 / k) + 2; // positions one column holds
    const auto firstColumn = col(first);
    std::int64_t from = firstWhere(std::int64_t(first) - columnWidth, first,
                                   [&](std::int64_t j) { return col(j) >= firstColumn; });
    std::int64_t to = last;
    if (col(last) == col(std::int64_t(last) - 1)) {
        const auto lastColumn = col(last);
        to = firstWhere(last, std::int64_t(last) + columnWidth,
                        [&](std::int64_t j) { return col(j) > lastColumn; });
    }
    --from;
    ++to;
    to = std::min<std::int64_t>(to, f.viewSpan);
    from = std::max<std::int64_t>(from, 0);

    const std::int64_t s = f.step;
    std::int64_t p0 = f.viewStart + from;
    p0 -= p0 % s;
    p0 -= s;
    if (p0 < f.startPos)
        p0 += (f.startPos - p0 + s - 1) / s * s;
    std::int64_t p1 = f.viewStart + to;
    if (s == 2 || s == 4 || s == 10)
        p1 += s - p1 % s;
    p1 += s;
    if (p1 > f.endPos)
        p1 -= (p1 - f.endPos + s - 1) / s * s;

    const int left = view.zoom.hPos - int(s);
    const int right = view.zoom.hPos + view.clientWidth + int(s);
    const auto xOf = [&](std::int64_t p) { return nint(k * double(p - f.viewOrigin)); };
    // Positions with samples, one by one; at most sampleCount of them.
    const std::int64_t lastSampled = std::int64_t(f.startPos) + sampleCount - 1;
    for (std::int64_t p = p0; p <= std::min(p1, lastSampled); ++p) {
        if (p % s != 0)
            continue;
        const auto x = xOf(p);
        if (x < left)
            continue;
        if (x > right)
            return;
        const double v = record.averageAt(std::int32_t(p));
        out.push_back({int(x), view.plotY(v), v > -1});
    }
    // Beyond the samples nothing is measured: of that run of points only its first and
    // last matter (they bound the columns cleared), however many positions it covers.
    const std::int64_t firstStep = alignedUp(std::max(p0, lastSampled + 1), s) / s;
    const std::int64_t lastStep = (alignedUp(p1 + 1, s) - s) / s;
    const std::int64_t a =
        firstWhere(firstStep, lastStep, [&](std::int64_t i) { return xOf(i * s) >= left; });
    const std::int64_t b =
        firstWhere(a, lastStep, [&](std::int64_t i) { return xOf(i * s) > right; }) - 1;
    if (a > b)
        return;
    out.push_back({int(xOf(a * s)), view.plotY(-1.0), false});
    if (b != a)
        out.push_back({int(xOf(b * s)), view.plotY(-1.0), false});
}

PositionSpan spanForColumns(const PlotView& view, int left, int right) {
    const ViewFrame& f = view.frame;
    std::int64_t a = 0;
    std::int64_t b = 0;
    if (halvedLevel(f, view.zoom)) {
        a = 2 * std::int64_t(left);
        b = 2 * (std::int64_t(right) + 1);
    } else {
        int w = view.zoom.hRange != 0 ? view.zoom.hRange : view.clientWidth;
        w = std::max(w, view.clientWidth);
        a = truncToInt(double(f.viewSpan) * left / w);
        b = truncToInt(double(f.viewSpan) * (std::int64_t(right) + 1) / w) + 1;
    }
    return {std::int32_t(a - f.viewLead), std::int32_t(b - f.viewLead)};
}

int angleLabelStep(std::int32_t viewSpan) {
    const std::int32_t degrees = viewSpan / 20;
    if (degrees > 100)
        return 200;
    if (degrees > 50)
        return 100;
    if (degrees > 20)
        return 40;
    return 20;
}

std::string angleLabel(std::int32_t position) {
    char text[32];
    if (position % 20 == 0)
        std::snprintf(text, sizeof text, "%d", position / 20);
    else
        std::snprintf(text, sizeof text, "%d.%2.2d", position / 20, (position % 20) * 5);
    return text;
}

double roundRateStep(double step) {
    double e = std::log10(step);
    int n = 0;
    while (e > 1) {
        e -= 1;
        ++n;
    }
    while (e < 0) {
        e += 1;
        --n;
    }
    double m = std::pow(10.0, e);
    if (m != std::trunc(m))
        m = std::trunc(m) + 1;
    for (; n > 0; --n)
        m *= 10;
    for (; n < 0; ++n)
        m /= 10;
    return m;
}

std::vector<RateTick> rateTicks(const PlotView& view, int fontSize) {
    std::vector<RateTick> ticks;
    const double fs = view.fullScale();
    const int ch = view.clientHeight;
    const int vr = view.zoom.vRange;
    if (vr == 0) {
        const int step = fullScaleCps[view.frame.scaleIndex] / 10;
        for (int i = 0; i <= 10; ++i)
            ticks.push_back({ch + 21 - int(nint(ch * i / 10.0)), int(nint(ch - ch * i / 10.0)) + 21,
                             double(step * i)});
        return ticks;
    }
    double step = fs * 4 * fontSize / vr;
    if (step == 0)
        step = 1;
    step = roundRateStep(step);
    const int vp = view.zoom.vPos;
    double v = double(vr - ch - vp) / (vr - 1) * fs;
    if (std::trunc(v / step) * step != v)
        v = v < 0 ? std::trunc(v / step) * step : (std::trunc(v / step) + 1) * step;
    const auto rowOf = [&](double rate) { return ch - int(nint(rate / fs * vr + vp - vr + ch)); };
    for (int py = rowOf(v); py > 0; py = rowOf(v)) {
        ticks.push_back({py + 21, py + 21, v});
        v += step;
    }
    return ticks;
}

std::vector<AngleTick> angleTicks(const PlotView& view) {
    std::vector<AngleTick> ticks;
    double k = unhalvedScale(view);
    std::int64_t p = view.zoom.hPos;
    if (halvedLevel(view.frame, view.zoom)) {
        p = 2 * p;
        k /= 2;
    }
    p += view.frame.viewOrigin;
    std::int64_t t = angleLabelStep(view.frame.viewSpan);
    // Labels less than a pixel apart cannot be told from each other: never more of them
    // than columns, whatever span the record claims.
    while (k * double(t) < 1)
        t *= 10;
    for (std::int64_t i = 0, l = 0; l <= view.clientWidth;) {
        ticks.push_back({int(l), angleLabel(std::int32_t(p))});
        ++i;
        l = int(nint(k * i * t));
        p += t;
    }
    return ticks;
}

std::int32_t readoutPosition(const PlotView& view, int x) {
    const ViewFrame& f = view.frame;
    const int hr = view.zoom.hRange;
    double g = 0;
    if (hr >= view.clientWidth)
        g = double(f.viewSpan) / hr;
    else if (hr > 0)
        g = double(hr) / view.clientWidth * (halvedLevel(f, view.zoom) ? 2 : 1);
    else
        g = double(f.viewSpan) / view.clientWidth;
    std::int32_t p = f.viewOrigin + std::int32_t(nint(g * x));
    switch (f.step) {
    case 2:
        p -= p % 2;
        break;
    case 4:
        p = (p + 2) - (p + 2) % 4;
        break;
    case 10:
        p = (p + 5) - (p + 5) % 10;
        break;
    default:
        break;
    }
    return p;
}

std::string readoutText(std::int32_t position, double rate, char decimalSeparator) {
    const double angle = position / 20.0;
    if (rate < 0)
        return formatNumbers("%.2f deg, ----", decimalSeparator, {angle});
    return formatNumbers("%.2f deg, %.2f cps", decimalSeparator, {angle, rate});
}

ZoomButtons zoomStepX(ZoomState& zoom, const ZoomContext& context, int x, int direction) {
    ZoomButtons b;
    if (!context.frame) {
        zoom.hRange = 0;
        zoom.hPos = 0;
        b.repaint = true;
        return b;
    }
    const ViewFrame& f = *context.frame;
    if (direction == -1 && zoom.levelX == 0)
        return b;
    if (direction == 1 && zoom.levelX >= f.zoomLimitX)
        return b;
    if (direction == 0) {
        b.repaint = zoom.levelX == 0;
        return b;
    }
    const int w = zoom.hRange != 0 ? zoom.hRange : context.clientWidth;
    const double fraction = std::min(double(x + zoom.hPos) / w, 1.0);
    zoom.levelX += direction;
    zoom.hRange = zoomRangeX(f.viewSpan, zoom.levelX);
    zoom.hPos = clampScroll(fraction * zoom.hRange - x, zoom.hRange, context.clientWidth);
    if (direction == -1) {
        b.zoomxEnabled = true;
        if (zoom.levelX == 0)
            b.unzoomxEnabled = false;
    } else {
        b.unzoomxEnabled = true;
        if (zoom.levelX == f.zoomLimitX) {
            b.pressPointto = true;
            b.zoomxEnabled = false;
        }
    }
    b.repaint = true;
    return b;
}

ZoomButtons zoomStepY(ZoomState& zoom, const ZoomContext& context, int y, bool reset,
                      int direction) {
    ZoomButtons b;
    if (direction == -1 && zoom.levelY == 0)
        return b;
    if (direction == 1 && zoom.levelY == maxZoomLevelY)
        return b;
    const int limit = context.frame ? std::min(context.frame->scaleIndex, maxZoomLevelY) : 0;
    if (direction == 0 && !reset) {
        b.repaint = zoom.levelY == 0;
        return b;
    }
    b.repaint = true;
    if (reset) {
        zoom.levelY = 0;
        zoom.vRange = 0;
        zoom.vPos = 0;
        if (context.frame)
            b.zoomyEnabled = context.frame->scaleIndex != 0;
        b.unzoomyEnabled = false;
        return b;
    }
    const int h = zoom.levelY == 0 ? context.clientHeight : zoom.vRange;
    const double fraction = double(y + zoom.vPos) / h;
    const auto scrollTo = [&] {
        zoom.vPos = clampScroll(fraction * zoom.vRange - y, zoom.vRange, context.clientHeight);
    };
    if (direction == -1) {
        --zoom.levelY;
        zoom.vRange = zoomRangeY[zoom.levelY];
        b.zoomyEnabled = true;
        if (zoom.levelY == 0) {
            b.unzoomyEnabled = false;
            zoom.vPos = 0;
        } else {
            scrollTo();
        }
        return b;
    }
    if (zoom.levelY < limit) {
        ++zoom.levelY;
        b.unzoomyEnabled = true;
        zoom.vRange = zoomRangeY[zoom.levelY];
        scrollTo();
    }
    if (zoom.levelY == limit) {
        b.pressPointto = true;
        b.zoomyEnabled = false;
    }
    return b;
}

} // namespace kavro
