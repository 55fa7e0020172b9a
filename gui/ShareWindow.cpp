#include "gui/ShareWindow.h"

#include "gui/EvaluationWindow.h"
#include "gui/QrCode.h"
#include "gui/widgets/NumberField.h"
#include "scan/ScanFile.h"
#include "share/ShareServer.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kavro {

namespace {

// How often the page's data is compared with what the window thread shows.
constexpr int publishMillis = 100;
// The address's height in pixels at scale 1, large enough to read from the back row.
constexpr int addressPixels = 32;
// The port tried first, so a firewall rule can name it; any free port when it is taken.
constexpr int preferredPort = 8417;

QString nameOf(const trecdata& record, const QString& fallback) {
    const QString base = QFileInfo(QString::fromStdString(record.fileName)).completeBaseName();
    return base.isEmpty() ? fallback : base;
}

} // namespace

ShareWindow::ShareWindow(QWidget* parent, ShareSources sources)
    : QWidget(parent, Qt::Window), sources_(std::move(sources)) {
    setObjectName("ShareWindow");
    setWindowTitle(tr("Share with the class"));
    address_ = new QLabel(this);
    address_->setObjectName("address");
    address_->setAlignment(Qt::AlignCenter);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address_->setWordWrap(true);
    // Lines never widen the window past the screen: their type shrinks to fit instead.
    address_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    listening_ = new QLabel(this);
    listening_->setObjectName("listening");
    listening_->setAlignment(Qt::AlignCenter);
    listening_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    qrCode_ = new QLabel(this);
    qrCode_->setObjectName("qrcode");
    qrCode_->setAlignment(Qt::AlignCenter);
    qrCode_->setMinimumSize(120, 120);
    qrCode_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    students_ = new QLabel(this);
    students_->setObjectName("students");
    students_->setAlignment(Qt::AlignCenter);
    students_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    presentation_ = new QPushButton(tr("Presentation mode"), this);
    presentation_->setObjectName("presentation");
    presentation_->setCheckable(true);
    presentation_->setToolTip(tr("Full screen, scaled for the projector (Esc leaves it)"));
    scale_ = new NumberField(sources_.decimalSeparator, this);
    scale_->setObjectName("scale");
    scale_->setRange(1.0, 4.0);
    scale_->setSingleStep(0.25);
    scale_->setValue(2.0);
    scale_->setPrefix(tr("Scale "));
    scale_->setSuffix(QStringLiteral(" ×"));
    stop_ = new QPushButton(tr("Stop sharing"), this);
    stop_->setObjectName("stopSharing");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(presentation_);
    buttons->addWidget(scale_);
    buttons->addStretch();
    buttons->addWidget(stop_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(address_);
    layout->addWidget(listening_);
    layout->addWidget(qrCode_, 1);
    layout->addWidget(students_);
    layout->addLayout(buttons);

    timer_ = new QTimer(this);
    timer_->setInterval(publishMillis);
    connect(timer_, &QTimer::timeout, this, &ShareWindow::publishIfChanged);
    connect(stop_, &QPushButton::clicked, this, [this] {
        stop();
        close();
    });
    connect(presentation_, &QPushButton::toggled, this, &ShareWindow::setPresentation);
    connect(scale_, &QDoubleSpinBox::valueChanged, this, &ShareWindow::applyScale);
    resize(720, 640);
    applyScale();
}

ShareWindow::~ShareWindow() = default;

void ShareWindow::attachButton(QWidget* anchor) {
    anchor_ = anchor;
    shareButton_ = new QPushButton(tr("S&hare"), anchor->parentWidget());
    shareButton_->setObjectName("share");
    shareButton_->setToolTip(tr("Show the scan to the class in their browsers"));
    shareButton_->setFont(anchor->font());
    connect(shareButton_, &QPushButton::clicked, this, [this] {
        if (sharing()) {
            show();
            raise();
        } else {
            start({"0.0.0.0", preferredPort}) || start({"0.0.0.0", 0});
        }
    });
    anchor->installEventFilter(this);
    eventFilter(anchor, nullptr);
    shareButton_->show();
}

bool ShareWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == anchor_ && shareButton_ &&
        (event == nullptr || event->type() == QEvent::Move || event->type() == QEvent::Resize))
        shareButton_->setGeometry(anchor_->x(), anchor_->y() - anchor_->height() - 6,
                                  anchor_->width(), anchor_->height());
    return false;
}

bool ShareWindow::start(const ShareAddress& address) {
    stop();
    try {
        server_ = std::make_unique<ShareServer>(address);
    } catch (const std::exception& e) {
        address_->setText(QString::fromStdString(e.what()));
        return false;
    }
    const QString url = QString::fromStdString(server_->url());
    address_->setText(url);
    applyScale();
    listening_->setText(
        isEveryInterface(address.host)
            ? tr("Listening on every network interface, port %1").arg(server_->port())
            : tr("Listening on %1 only, port %2")
                  .arg(QString::fromStdString(address.host))
                  .arg(server_->port()));
    qrImage_ = qrCodeImage(url);
    lastPublished_.clear();
    publishIfChanged();
    timer_->start();
    show();
    raise();
    showQrCode();
    return true;
}

void ShareWindow::stop() {
    timer_->stop();
    server_.reset();
    students_->setText(tr("Not sharing"));
}

void ShareWindow::publishIfChanged() {
    if (!server_)
        return;
    students_->setText(tr("Students connected: %1").arg(server_->students()));
    trecdata* live = sources_.liveRecord();
    const std::vector<ScanEntry> entries = sources_.scans();
    const std::string state = sources_.state().toStdString();
    const bool running = sources_.running();
    // The bytes of everything shown: nothing new, nothing sent.
    std::vector<std::uint8_t> shown(state.begin(), state.end());
    shown.push_back(running);
    const auto append = [&shown](const trecdata& record) {
        auto guard = record.lock();
        const std::vector<std::uint8_t> bytes = encodeScanFile(record);
        shown.insert(shown.end(), bytes.begin(), bytes.end());
    };
    if (live)
        append(*live);
    for (const ScanEntry& entry : entries)
        if (entry.record != live)
            append(*entry.record);
    if (shown == lastPublished_)
        return;
    lastPublished_ = std::move(shown);

    auto snapshot = std::make_shared<ShareSnapshot>();
    snapshot->state = state;
    snapshot->running = running;
    snapshot->decimalSeparator = sources_.decimalSeparator;
    const auto copy = [](const trecdata& record, const QString& fallback) {
        auto guard = record.lock();
        return SharedScan{nameOf(record, fallback).toStdString(), copyForSharing(record)};
    };
    if (live) {
        snapshot->current = copy(*live, QStringLiteral("scan"));
        // The live scan once saved, and not changed since, is listed once: as saved.
        auto guard = live->lock();
        snapshot->currentSaved = !running && !live->fileName.empty() && !live->modified;
        if (snapshot->currentSaved)
            snapshot->saved.push_back(snapshot->current);
    }
    for (const ScanEntry& entry : entries)
        if (entry.record != live && !entry.record->fileName.empty())
            snapshot->saved.push_back(copy(*entry.record, entry.name));
    if (!running && snapshot->current.record)
        snapshot->peaks = peaksForSharing(*snapshot->current.record, snapshot->crystalSpacingPm);
    snapshot->phase = phaseOf(*snapshot);
    server_->publish(std::move(snapshot));
}

// Light on dark, as a projector shows best, whatever the desktop's colours.
QPalette projectorPalette() {
    QPalette p;
    for (const auto role : {QPalette::Window, QPalette::Base})
        p.setColor(role, QColor(16, 16, 16));
    p.setColor(QPalette::Button, QColor(48, 48, 48));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, Qt::white);
    return p;
}

void ShareWindow::setPresentation(bool on) {
    presentation_->setChecked(on);
    if (on && !presenting_) {
        presenting_ = true;
        normalGeometry_ = geometry();
        normalStates_ = windowState();
        setPalette(projectorPalette());
        setAutoFillBackground(true);
        showFullScreen();
    } else if (!on && presenting_) {
        presenting_ = false;
        setPalette(QPalette());
        setAutoFillBackground(false);
        setWindowState(normalStates_);
        showNormal();
        setGeometry(normalGeometry_);
    }
    applyScale();
}

int ShareWindow::fittingPixels(const QLabel* label, int wanted, int width) {
    QFont font = label->font();
    font.setPixelSize(wanted);
    const int needed = QFontMetrics(font).horizontalAdvance(label->text());
    return needed <= width ? wanted : std::max(8, wanted * width / needed);
}

// The factor's size, as far as the window (the whole screen while presenting) is wide
// enough for the lines; a resize fits them again.
void ShareWindow::applyScale() {
    const double factor = presenting_ ? scale_->value() : 1.0;
    const int width = this->width() * 9 / 10;
    QFont big = font();
    big.setBold(true);
    big.setPixelSize(fittingPixels(address_, int(addressPixels * factor), width));
    address_->setFont(big);
    for (QLabel* line : {students_, listening_}) {
        QFont normal = font();
        normal.setPixelSize(fittingPixels(line, int(addressPixels * factor / 2), width));
        line->setFont(normal);
    }
    showQrCode();
}

void ShareWindow::showQrCode() {
    if (qrImage_.isNull()) {
        qrCode_->clear();
        return;
    }
    // Whole pixels a module, so the code stays sharp on the projector.
    const int side = std::min(qrCode_->width(), qrCode_->height());
    const int perModule = std::max(1, side / qrImage_.width());
    qrCode_->setPixmap(QPixmap::fromImage(
        qrImage_.scaled(qrImage_.size() * perModule, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

void ShareWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyScale();
}

void ShareWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && presentation_->isChecked())
        setPresentation(false);
    else
        QWidget::keyPressEvent(event);
}

void ShareWindow::closeEvent(QCloseEvent* event) {
    // Closing only hides the window; the page stays up until "Stop sharing".
    if (presentation_->isChecked())
        setPresentation(false);
    QWidget::closeEvent(event);
}

} // namespace kavro
