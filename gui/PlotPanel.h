#pragma once

#include <QObject>

class QComboBox;
class QLabel;
class QScrollArea;
class QWidget;

namespace kavro {

class trecdata;
class SpeedButton;

// What the main window hands the plot: the panel it lives in and the controls of the plot's
// mouse modes, zoom and full scale, which the main window creates and places.
struct PlotControls {
    QWidget* panel1;
    QWidget* panel4;
    SpeedButton* pointto;
    SpeedButton* zoomx;
    SpeedButton* zoomy;
    SpeedButton* unzoomx;
    SpeedButton* unzoomy;
    SpeedButton* linebtn;
    QLabel* coords;
    QComboBox* range;
};

// Placeholder of the scan plot: its three areas and their placement, nothing drawn.
class PlotPanel : public QObject {
    Q_OBJECT
public:
    PlotPanel(const PlotControls& controls, QObject* parent);
    void setRecord(trecdata* record);
    void storeView(trecdata& record) const;
    void restoreView(const trecdata& record);
    void resetView();
    void selectRegion();
    void rangeChange(bool bySender);
    void drawSpan(int first, int last);
    void repaintAll();
    void repaintHeader();
    void layoutPlotArea();
signals:
    void rangeChosen(int index);

private:
    PlotControls controls_;
    QWidget* axisBox_;
    QScrollArea* plotArea_;
};

} // namespace kavro
