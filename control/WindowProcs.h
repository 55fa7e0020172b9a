#pragma once

namespace kavro {

class TRS;

// The one way the control thread reaches the windows. The thread calls each procedure
// and waits for it to return; a GUI runs it on its window thread, the headless program
// and the tests run it directly. Inside a procedure both threads' data may be touched
// freely, since the control thread is waiting.
class WindowProcs {
public:
    virtual ~WindowProcs() = default;

    // Status texts, colours and the HV and speaker toggles; runs only while
    // `statusDirty`, which the thread clears afterwards. A window showing the live record
    // calls TRS::raiseAutoScale() (re-ranging the plot when it returns true), then redraws
    // TRS::takeCountedSpan().
    virtual void refreshStatus(TRS& trs) = 0;
    // Apply enablementFor(...) of ControlTables.h.
    virtual void refreshEnablement(TRS& trs) = 0;
    // Apply trs.controlStates() (ControlTables.h).
    virtual void refreshScanState(TRS& trs) = 0;
    // Must call trs.rebuildLiveRecord() (hiding the old record first if it is shown, and
    // showing the new one after).
    virtual void rebuildLiveRecord(TRS& trs) = 0;
    // Entry 0 of the scan list: trs.liveEntryText().
    virtual void showLiveEntry(TRS& trs) = 0;
    // The image's settings into the controls; the thread clears its status texts after.
    virtual void showStoredSettings(TRS& trs) = 0;
    virtual void showSettingChange(TRS& trs) = 0;
    // A scalar result arrived in `scalarRate`: one result row, the waiting window "OK".
    virtual void appendResultRow(TRS& trs) = 0;
    // The scalar count failed: the waiting window closes with "Abort".
    virtual void abortScalarWait(TRS& trs) = 0;
    virtual void showRemaining(TRS& trs) = 0;
    // The thread has just computed the estimate into `remainingText`.
    virtual void showIdleEstimate(TRS& trs) = 0;
    virtual void showHvSetting(TRS& trs) = 0;
    virtual void redisplayLiveRecord(TRS& trs) = 0;
    virtual void showInitializing(TRS& trs) = 0;
    virtual void showCorrecting(TRS& trs) = 0;
    virtual void releaseMoveButton(TRS& trs) = 0;
    virtual void lockRecordSettings(TRS& trs) = 0;
    // Must call trs.mergeWindowRequests().
    virtual void mergeRequests(TRS& trs) = 0;
};

} // namespace kavro
