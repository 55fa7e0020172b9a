#pragma once

#include "share/ShareAddress.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QDoubleSpinBox;
class QTimer;

namespace kavro {

class ShareServer;
struct ShareSnapshot;
struct ScanEntry;
class trecdata;

// What the share window hands the students' page, read on the window thread.
struct ShareSources {
    std::function<trecdata*()> liveRecord;
    std::function<std::vector<ScanEntry>()> scans; // the main window's scan list
    std::function<QString()> state;                // the scan state as the main window shows it
    std::function<bool()> running;                 // readings are still coming in
    char decimalSeparator = '.';
};

// "Share": the classroom's web server and its window, sized for a projector: the address
// in large type, its QR code, the students connected and "Stop sharing"; a presentation
// mode fills the screen.
class ShareWindow : public QWidget {
    Q_OBJECT
public:
    ShareWindow(QWidget* parent, ShareSources sources);
    ~ShareWindow() override;

    // Puts the main window's "Share" button above `anchor` (the "Evaluate" button) and keeps
    // it there when the window is laid out again.
    void attachButton(QWidget* anchor);
    // Starts the server (a running one first stops) and shows the window; false after
    // showing why it could not.
    bool start(const ShareAddress& address);
    void stop();
    bool sharing() const { return server_ != nullptr; }
    ShareServer* server() const { return server_.get(); }
    void setPresentation(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void publishIfChanged();
    void applyScale();
    void showQrCode();
    // The largest pixel size up to `wanted` at which `label`'s text fits `width`.
    static int fittingPixels(const QLabel* label, int wanted, int width);

    ShareSources sources_;
    std::unique_ptr<ShareServer> server_;
    QPushButton* shareButton_ = nullptr;
    QWidget* anchor_ = nullptr;
    QLabel* address_;
    QLabel* qrCode_;
    QLabel* students_;
    QLabel* listening_;
    QPushButton* stop_;
    QPushButton* presentation_;
    QDoubleSpinBox* scale_;
    QTimer* timer_;
    QImage qrImage_;
    bool presenting_ = false;
    QRect normalGeometry_; // the window as it was before the presentation
    Qt::WindowStates normalStates_;
    std::vector<std::uint8_t> lastPublished_;
};

} // namespace kavro
