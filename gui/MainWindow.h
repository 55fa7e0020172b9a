#pragma once

#include "control/WindowProcs.h"
#include "device/LinkChoice.h"

#include <QString>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace kavro {

class BeamControls;
class ControlStrip;
class ControlThread;
class Dialogs;
class EvaluationWindow;
class ExportProgress;
class InitialisingWindow;
class MoveArmDialog;
class OperatorPort;
class PlotPanel;
class PrintDialog;
class ProfileFile;
class RegionsEditor;
class RegionsPanel;
class ScalarWindow;
class ScanFileDialogs;
class ScanList;
class SetupDialog;
class SpeedButton;
class StatusBlock;
class SupportNotice;
class WaitingWindow;
class trecdata;
struct Enablement;
struct ScanEntry;

// The windows created after the main window, which it reaches.
struct OtherWindows {
    SetupDialog* setup = nullptr;
    ExportProgress* exportProgress = nullptr;
    PrintDialog* print = nullptr;
    RegionsEditor* regionsEditor = nullptr;
    MoveArmDialog* moveArm = nullptr;
    ScalarWindow* scalar = nullptr;
    WaitingWindow* waiting = nullptr;
    SupportNotice* supportNotice = nullptr;
    InitialisingWindow* initialising = nullptr;
    EvaluationWindow* evaluation = nullptr;
};

struct ThreadSetup {
    LinkChoice link;
    std::filesystem::path settingsPath;
    std::filesystem::path safetyPath;
};

// The main window in scan mode: the status block, plot, control strip, scan list with its
// comment, regions panel and the command bar, each a widget of its own laid out here. Its creation
// starts the control thread, whose window procedures it implements (each runs here, on the window
// thread, while the thread waits).
class MainWindow : public QWidget, public WindowProcs {
    Q_OBJECT
public:
    static constexpr const char* caption = "KAVRO DRIVER USB v2.44";

    MainWindow(const ThreadSetup& thread, ProfileFile& settings, Dialogs& dialogs,
               char decimalSeparator);
    ~MainWindow() override;

    OperatorPort& port();
    void attach(const OtherWindows& others);
    // The window's end: the two "scan" settings, the thread ended, the loaded scans freed.
    void formDestroy();

    // Makes a record (or none) the shown one and loads its settings into the controls.
    void showRecord(trecdata* record);
    trecdata* shownRecord() const { return shownRecord_; }
    // At the start: a safety copy left by a session whose live scan was not saved is
    // offered back, as editors offer their recovery files.
    void offerSafetyCopy();
    trecdata* liveRecord() const { return liveRecord_; }
    int currentEntry() const;
    // The main window's HV setting in volts, and its lowering by the setup dialog's limit.
    int hvVolts() const;
    void lowerHvTo(int volts);
    // Left Control + M: opens the move-arm dialog when the thread is idle; false when the
    // key press is not taken.
    bool moveArmShortcut();
    // Fits the window onto a screen of this size (the window's rectangle is moved and
    // shrunk as needed).
    static QRect fitToScreen(const QRect& window, const QSize& screen);
    // The scan list's entries that hold a record, for the evaluation window.
    std::vector<ScanEntry> scanEntries() const;

    // The window procedures.
    void refreshStatus(TRS& trs) override;
    void refreshEnablement(TRS& trs) override;
    void refreshScanState(TRS& trs) override;
    void rebuildLiveRecord(TRS& trs) override;
    void showLiveEntry(TRS& trs) override;
    void showStoredSettings(TRS& trs) override;
    void showSettingChange(TRS& trs) override;
    void appendResultRow(TRS& trs) override;
    void abortScalarWait(TRS& trs) override;
    void showRemaining(TRS& trs) override;
    void showIdleEstimate(TRS& trs) override;
    void showHvSetting(TRS& trs) override;
    void redisplayLiveRecord(TRS& trs) override;
    void showInitializing(TRS& trs) override;
    void showCorrecting(TRS& trs) override;
    void releaseMoveButton(TRS& trs) override;
    void lockRecordSettings(TRS& trs) override;
    void mergeRequests(TRS& trs) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // building (MainWindow.cpp)
    void buildPlotButtons();
    void buildCommandBar();
    void connectHandlers();
    void panel3Resize();
    void panel1Resize();
    void panel2Resize();
    // the plot and regions (MainWindowPlot.cpp)
    void createPlot();
    void plotLayout();
    void plotApplyRecord(trecdata& record);
    void plotNewReadings(TRS& trs);
    void regionsFillLive();
    void d1Click();
    void rngbuttonClick();
    void SpeedButton2Click();
    // the scalar window's share (MainWindowScalar.cpp)
    void scalarShow();
    void connectScalarWindow();
    // the scan list (MainWindowScanList.cpp)
    void selectEntry(int index);
    void commentChange(const QString& text);
    void saveClick();
    void loadClick();
    void closeClick();
    void resetClick();
    bool closeQuery();
    bool liveModified() const;
    bool confirmErasingLive();
    // the operator controls (MainWindowControls.cpp)
    void connectBeam();
    // A radiator in the beam hides the tube's lines from the crystal: said before a scan.
    bool confirmRadiatorInBeam();
    void recClick();
    void armStep(int direction);
    void armContinuousPress(SpeedButton* button, int direction);
    void armContinuousRelease(SpeedButton* button, int direction);
    void smodeClick();
    void setupClick();
    void helpClick();
    // the evaluation window's button (MainWindowEvaluation.cpp)
    void buildEvaluateButton();
    void placeEvaluateButton();
    // the procedures' shares (MainWindowProcs.cpp)
    void applyEnablement(const Enablement& enablement, bool operatorGroup);
    void showScanState(const TRS& trs);
    void showSafetyCopyProblem(const std::string& problem);
    // Setup shows the apparatus's arm range, so it waits for the first settings image.
    void enableSetup(bool wanted);

    ProfileFile& settings_;
    Dialogs& dialogs_;
    char decimalSeparator_;
    std::unique_ptr<ControlThread> controlThread_;
    OtherWindows others_;
    std::unique_ptr<ScanFileDialogs> files_;

    trecdata* shownRecord_ = nullptr;
    // The thread's live record as this window knows it: replaced only inside the
    // rebuildLiveRecord procedure, so it is valid between procedures.
    trecdata* liveRecord_ = nullptr;
    std::filesystem::path safetyPath_;
    const trecdata* recoveredRecord_ = nullptr; // the safety copy opened at the start
    // Once the live scan is saved, its safety copy holds nothing more to offer.
    void forgetSafetyCopy(const trecdata* saved);
    bool formShown_ = false;
    bool destroyed_ = false;
    bool storedSettingsShown_ = false;
    bool setupWanted_ = false;
    QString scanStateText_; // the state table's text, shown unless HV is off in a scan

    StatusBlock* status_ = nullptr;
    BeamControls* beam_ = nullptr;
    ControlStrip* strip_ = nullptr;
    ScanList* scans_ = nullptr;
    PlotPanel* plot_ = nullptr;
    RegionsPanel* regions_ = nullptr;

    QWidget* panel3_;
    QWidget* panel2_;
    QFrame* panel1_;
    QWidget* panel5_;
    // Over the plot's header while a scan runs with the detector's HV off: it counts nothing.
    QLabel* hvNote_ = nullptr;
    SpeedButton* pointto_;
    SpeedButton* zoomx_;
    SpeedButton* zoomy_;
    SpeedButton* unzoomx_;
    SpeedButton* unzoomy_;
    SpeedButton* linebtn_;
    SpeedButton* rec_;
    SpeedButton* pause_;
    SpeedButton* stop_;
    SpeedButton* ssleft_;
    SpeedButton* sleft_;
    SpeedButton* sright_;
    SpeedButton* ssright_;
    SpeedButton* speaker_;
    QPushButton* smode_;
    QPushButton* reset_;
    QPushButton* save_;
    QPushButton* load_;
    QPushButton* close_;
    SpeedButton* print_;
    QPushButton* setup_;
    QPushButton* exit_;
    QPushButton* evaluate_;
};

} // namespace kavro
