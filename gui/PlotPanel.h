#pragma once

#include "scan/PlotGeometry.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPainter;
class QScrollArea;
class QWidget;

namespace kavro {

class trecdata;
class SpeedButton;
class AxisPaintBox;
class PlotPaintBox;

// What the main window hands the plot: the panel it lives in and the controls of the plot's
// mouse modes, zoom and full scale, which the main window creates and places.
struct PlotControls {
    QWidget* panel1; // Panel1: PlotPanel creates PaintBox2, ScrollBox1 and PaintBox1 in it
    QWidget* panel4; // Panel4: the control strip at the bottom of Panel1 (the main window's)
    SpeedButton* pointto;
    SpeedButton* zoomx;
    SpeedButton* zoomy;
    SpeedButton* unzoomx;
    SpeedButton* unzoomy;
    SpeedButton* linebtn;
    QLabel* coords;
    QComboBox* range;
};

// The scan plot: the axis box, the plot area with the plot, the mouse modes, zoom, full
// scale and readout. Every call here takes the shown record's lock itself, so call them
// without holding it.
class PlotPanel : public QObject {
    Q_OBJECT
public:
    PlotPanel(const PlotControls& controls, QObject* parent);
    ~PlotPanel() override;

    // The shown record or nullptr. The plot reads it under its lock (trecdata::lock()).
    void setRecord(trecdata* record);
    void storeView(
        trecdata& record) const; // zoom levels, scroll positions and ranges into its view fields
    void restoreView(const trecdata& record); // back from them; zoomx/unzoomx/unzoomy enablement;
                                              // pointto pressed
    void
    resetView(); // no record: levels 0, ranges 0, zoom buttons off, pointto pressed, coords emptied
    void
    selectRegion(); // the shown record's currentRoi changed: X zoom and scroll, auto scale, repaint
    void rangeChange(bool bySender);    // the full-scale handler
    void drawSpan(int first, int last); // positions counted from the view's first position
    void repaintAll();                  // axis box, plot area and plot
    void setCurveWidth(int pixels);     // the curve's thickness, from the program's settings
    void repaintHeader();               // the axis box's header strip (x from 50, y 0..20)
    void layoutPlotArea();              // the rule run when Panel1 is resized

    // The shown scan on a page as the window shows it (the printout). Nothing without a record.
    void paintPage(QPainter& painter, const QString& title, const QStringList& commentLines);

    ZoomState zoom() const { return zoom_; }
    // The visible part of the plot as drawn (for the paint events, and for tests).
    const QImage& plotImage() const { return image_; }

signals:
    void rangeChosen(int index); // the operator changed `range` while a record is shown; the main
                                 // window posts 31 when the live entry is selected

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    PlotView viewLocked() const;
    bool lineMode() const;
    void drawSpanLocked(int first, int last);
    void renderPlot();
    void applyZoom();
    void applyButtons(const ZoomButtons& buttons);
    ZoomContext zoomContext() const;
    void pressPointto();
    void paintAxesOn(QPainter& painter);
    void plotMouseMoved(QPoint at);
    void plotMouseReleased(Qt::MouseButton button, QPoint at);
    void scrolled();

    PlotControls c_;
    AxisPaintBox* axisBox_;
    QScrollArea* scrollBox_;
    PlotPaintBox* plot_;
    QButtonGroup* modes_;
    trecdata* record_ = nullptr;
    ZoomState zoom_;
    QImage image_;
    std::vector<PlotPoint> points_;
    int curveWidth_ = 1;
    bool applying_ = false;
};

} // namespace kavro
