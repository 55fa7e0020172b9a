#include "gui/DiagnosticsWindow.h"

#include "core/Clock.h"
#include "device/Doctor.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro {

DiagnosticsWindow::DiagnosticsWindow(QWidget* mainWindow, std::function<bool()> linkOpenHere,
                                     bool simulated)
    : QDialog(mainWindow), linkOpenHere_(std::move(linkOpenHere)), simulated_(simulated) {
    setObjectName("Diagnostics");
    setWindowTitle(tr("About and diagnostics"));
    auto* about = new QLabel(
        tr("kavro %1: operator program for the KAVRO X-ray apparatus").arg(KAVRO_VERSION), this);
    about->setObjectName("about");
    report_ = new QPlainTextEdit(this);
    report_->setObjectName("report");
    report_->setReadOnly(true);
    report_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    again_ = new QPushButton(tr("Examine again"), this);
    again_->setObjectName("examine");
    auto* copy = new QPushButton(tr("Copy"), this);
    copy->setObjectName("copy");
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("close");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(again_);
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(close);
    // The report is for whoever gives support, who reads the words the tools print.
    auto* english = new QLabel(tr("The report below stays in English, for support."), this);
    english->setObjectName("reportLanguage");
    english->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(about);
    layout->addWidget(english);
    layout->addWidget(report_, 1);
    layout->addLayout(buttons);
    resize(680, 440);

    connect(again_, &QPushButton::clicked, this, &DiagnosticsWindow::examine);
    connect(copy, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(reportText()); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

DiagnosticsWindow::~DiagnosticsWindow() {
    // A running examination may still be handing its report over.
    calls_.serveWhile([this] {
        if (worker_.joinable())
            worker_.join();
    });
}

void DiagnosticsWindow::examine() {
    show();
    raise();
    if (examining_)
        return;
    if (worker_.joinable())
        worker_.join(); // it has handed its report over and is ending
    examining_ = true;
    again_->setEnabled(false);
    const bool connected = !simulated_ && linkOpenHere_();
    report_->setPlainText(tr("Examining the converters ..."));
    DoctorOptions options;
    options.tryHello = !connected;
    options.simulated = simulated_;
    worker_ = std::thread([this, options, connected] {
        SystemClock clock;
        std::string text = connected ? tr("This program holds its link to the apparatus; no "
                                          "converter is greeted while it does.")
                                               .toStdString() +
                                           "\n\n"
                                     : std::string();
        try {
            text += renderReport(examineConnection(DoctorRoots{}, options, clock));
        } catch (const std::exception& e) {
            text += tr("The examination failed: %1").arg(e.what()).toStdString() + "\n";
        }
        calls_.runAndWait([&] { showReport(QString::fromStdString(text)); });
    });
}

QString DiagnosticsWindow::reportText() const {
    return report_->toPlainText();
}

void DiagnosticsWindow::showReport(const QString& text) {
    report_->setPlainText(text);
    again_->setEnabled(true);
    examining_ = false;
}

} // namespace kavro
