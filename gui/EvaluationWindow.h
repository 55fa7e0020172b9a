#pragma once

#include "analysis/Evaluation.h"
#include "analysis/Moseley.h"
#include "analysis/ScanSet.h"
#include "gui/WindowThreadCalls.h"
#include "plot/EvaluationPlot.h"
#include "plot/Worksheet.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kavro {

class Dialogs;
class Presentation;
class ProfileFile;
class trecdata;
struct FileChoice;

// One entry of the main window's scan list as the evaluation sees it. The record is only
// valid on the window thread until control returns to the event loop.
struct ScanEntry {
    QString name;
    trecdata* record = nullptr;
    bool shown = false; // the main window shows it: always evaluated
};

// What one evaluation works on: copies of every listed record's readings and the options.
struct EvaluationInput {
    std::vector<analysis::NamedScan> scans;
    std::vector<std::size_t> shown; // the ticked scans, the shown one first
    bool transmission = false;
    std::optional<analysis::ScanPair> chosenPair;
    analysis::Options options;
};
struct EvaluationResult {
    std::vector<EvaluatedSpectrum> spectra;
    std::optional<analysis::Transmission> transmission;
    std::optional<analysis::Moseley> moseley;
    std::string refusal; // the first scan the evaluation refused, and why
    std::vector<analysis::PairWarning> warnings;
};
// The evaluation of the set, shaped for the window; runs on a worker thread.
EvaluationResult evaluateAll(const EvaluationInput& input);

// The evaluation window: the shown scan and the ones ticked in its list, against arm angle,
// Bragg angle, wavelength or energy, with the peaks found, fitted and identified, their
// table, the transmission of a filtered scan, and the exports. The figures come from the
// same evaluation as `kavro-cli analyse`.
class EvaluationWindow : public QDialog {
    Q_OBJECT
public:
    using ScanList = std::function<std::vector<ScanEntry>()>;

    EvaluationWindow(QWidget* mainWindow, Dialogs& dialogs, char decimalSeparator, ScanList scans);
    ~EvaluationWindow() override;
    EvaluationWindow(const EvaluationWindow&) = delete;
    EvaluationWindow& operator=(const EvaluationWindow&) = delete;

    // Shows the window (or raises it) and evaluates what the scan list holds now.
    void open();
    // Takes the scan list and the controls again; evaluates when anything changed.
    void refresh();
    // The worksheet's heading and the presentation size are kept there.
    void useSettings(ProfileFile& settings);
    // Full screen, the plot alone, scaled and in high contrast; Escape leaves it.
    void setPresenting(bool on);
    bool presenting() const;
    // What the printed worksheet shows: the heading, today, the table scan's conditions and
    // the plot as the window has it.
    WorksheetContent worksheet() const;

    // What the plot shows; the last evaluation's figures.
    const EvaluationPlotRequest& plotRequest() const { return request_; }
    // From the start of an evaluation until its result is shown.
    bool evaluating() const { return evaluating_; }
    int evaluationsStarted() const { return evaluationsStarted_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void buildTransmission();
    void setTabOrderAndBuddies();
    void syncScanList(const std::vector<ScanEntry>& entries);
    EvaluationInput inputFrom(const std::vector<ScanEntry>& entries) const;
    void start(EvaluationInput input);
    void startWaiting();
    void finished(EvaluationResult result);
    void crystalChosen(int index);
    void showResult();
    // The lesson's result beside the plot in large type, while presenting.
    void showLessonResult();
    void fillTable();
    std::size_t tableSpectrum() const;
    // The chosen file's path with the extension of the chosen type.
    // The file chosen: a name typed with one of the offered suffixes keeps it, and its type
    // ("plot.svg" with PNG chosen is an SVG); any other name gets the chosen type's suffix.
    static FileChoice withSuffix(const FileChoice& choice, const QStringList& suffixes);
    void peakChosen(int row);
    void exportTable();
    void exportPlot();
    // The classroom's controls (EvaluationClassroom.cpp).
    QWidget* buildClassroom();
    void printWorksheet();
    QString conditionsOfTableScan() const;

    Dialogs& dialogs_;
    char decimalSeparator_;
    ScanList scans_;

    QListWidget* scanList_;
    QComboBox* axis_;
    QComboBox* crystal_;
    QDoubleSpinBox* spacing_;
    QComboBox* anode_;
    QComboBox* order_;
    QCheckBox* transmission_;
    QComboBox* openScan_;
    QComboBox* filteredScan_;
    QLabel* edge_;
    QLabel* moseley_;
    QLabel* meanSpacing_;
    QWidget* plot_;
    QComboBox* tableScan_;
    QTableWidget* peaks_;
    QPushButton* exportTable_;
    QPushButton* exportPlot_;
    QPushButton* close_;
    QTimer* liveTimer_;
    QWidget* sideBox_;
    QWidget* peaksBox_;
    QLabel* lessonResult_;
    QLineEdit* heading_;
    QDoubleSpinBox* presentationScale_;
    QPushButton* present_;
    QPushButton* printWorksheet_;
    ProfileFile* settings_ = nullptr;
    std::unique_ptr<Presentation> presentation_;

    // One evaluation at a time, on its own thread; it hands its result over through calls_.
    WindowThreadCalls calls_;
    std::thread worker_;
    // The input of the evaluation running or shown, and one waiting for it to end.
    std::optional<EvaluationInput> current_;
    std::optional<EvaluationInput> waiting_;
    bool evaluating_ = false;
    int evaluationsStarted_ = 0;
    EvaluationPlotRequest request_;
    std::optional<analysis::Moseley> moseleyResult_;
    QString refusal_;
    QStringList warnings_;          // what the pair's filters say against it
    std::vector<PeakRef> rowPeaks_; // table row -> peak
};

} // namespace kavro
