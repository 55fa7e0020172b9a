#include "gui/EvaluationWindow.h"

#include "analysis/PeakTable.h"
#include "core/NumberText.h"
#include "gui/Dialogs.h"
#include "gui/Presentation.h"
#include "gui/widgets/NumberField.h"
#include "plot/ShownText.h"
#include "scan/trecdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace kavro {

namespace {

using analysis::Axis;

// The live scan is evaluated again at most this often while it fills.
constexpr int liveRefreshMs = 400;

class PlotView final : public QWidget {
public:
    PlotView(const EvaluationPlotRequest& request, QWidget* parent)
        : QWidget(parent), request_(request) {
        setObjectName("plot");
        setMinimumSize(480, 300);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintEvaluation(painter, rect(), request_);
    }

private:
    const EvaluationPlotRequest& request_;
};

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool sameSpectrum(const analysis::Spectrum& a, const analysis::Spectrum& b) {
    return a.armAngleDeg == b.armAngleDeg && a.rateCps == b.rateCps && a.dwellS == b.dwellS &&
           a.resolutionDeg == b.resolutionDeg && a.anode == b.anode && a.filter == b.filter;
}

bool sameInput(const EvaluationInput& a, const EvaluationInput& b) {
    const auto sameScan = [](const analysis::NamedScan& x, const analysis::NamedScan& y) {
        return x.name == y.name && sameSpectrum(x.spectrum, y.spectrum);
    };
    return std::equal(a.scans.begin(), a.scans.end(), b.scans.begin(), b.scans.end(), sameScan) &&
           a.shown == b.shown && a.transmission == b.transmission && a.chosenPair == b.chosenPair &&
           a.options.spacingPm == b.options.spacingPm && a.options.anode == b.options.anode &&
           a.options.order == b.options.order;
}

analysis::Spectrum snapshot(const trecdata& record) {
    auto guard = record.lock();
    return analysis::spectrumOf(record);
}

template <class T, class... Args> T* named(const char* name, const QString& hint, Args&&... args) {
    auto* widget = new T(std::forward<Args>(args)...);
    widget->setObjectName(name);
    widget->setToolTip(hint);
    return widget;
}

QLabel* buddyLabel(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

// Each scan's K edge, then the line through them: "Fe 7.112 ± 0.004 keV, ...; √E = ...".
QString moseleyDescription(const analysis::Moseley& m, char separator) {
    QStringList edges;
    for (const analysis::MoseleyScan& scan : m.scans)
        if (scan.point)
            edges << QString::fromStdString(
                scan.point->element + " " + formatFixed(scan.point->edgeKeV, 3, separator) + " ± " +
                formatFixed(scan.point->edgeUncertaintyKeV, 3, separator) + " keV");
    const QString fit =
        m.fit ? shownText(analysis::moseleyText(*m.fit, separator))
              : QCoreApplication::translate("kavro::EvaluationWindow",
                                            "Moseley's law needs the edges of two elements");
    return QCoreApplication::translate("kavro::EvaluationWindow", "K edges: %1\n%2")
        .arg(edges.join(", "), fit);
}

// Each listed scan with what its record says of its filter: "nickel.rtg (Ni filter)".
QString pairLabel(const analysis::NamedScan& scan) {
    const QString name = QString::fromStdString(scan.name);
    return scan.spectrum.filter.empty()
               ? QCoreApplication::translate("kavro::EvaluationWindow", "%1 (without filter)")
                     .arg(name)
               : QCoreApplication::translate("kavro::EvaluationWindow", "%1 (%2 filter)")
                     .arg(name, QString::fromStdString(scan.spectrum.filter));
}

QString warningText(const analysis::PairWarning& warning,
                    const std::vector<analysis::NamedScan>& scans) {
    using Kind = analysis::PairWarning::Kind;
    if (warning.kind == Kind::noScanWithoutFilter)
        return QCoreApplication::translate(
            "kavro::EvaluationWindow",
            "Every scan records a filter: there is no scan without filter to "
            "divide by");
    const analysis::NamedScan& scan = scans[warning.scan];
    const QString name = QString::fromStdString(scan.name);
    if (warning.kind == Kind::openRecordsFilter)
        return QCoreApplication::translate(
                   "kavro::EvaluationWindow",
                   "%1 is taken as the scan without filter, but it records a %2 filter")
            .arg(name, QString::fromStdString(scan.spectrum.filter));
    return QCoreApplication::translate("kavro::EvaluationWindow",
                                       "%1 is taken as the scan with filter, but it records none")
        .arg(name);
}

} // namespace

EvaluationResult evaluateAll(const EvaluationInput& input) {
    analysis::ScanSetRequest request;
    request.options = input.options;
    request.transmission = request.moseley = input.transmission;
    request.chosenPair = input.chosenPair;
    const analysis::ScanSetEvaluation set = analysis::evaluateScans(input.scans, request);
    EvaluationResult result;
    for (std::size_t i : input.shown) {
        result.spectra.push_back(
            {input.scans[i].name, input.scans[i].spectrum, set.evaluations[i]});
        if (result.refusal.empty() && !set.refusals[i].empty())
            result.refusal = input.scans[i].name + ": " + shownText(set.refusals[i]).toStdString();
    }
    if (set.pair)
        for (std::size_t i : {set.pair->open, set.pair->filtered})
            if (result.refusal.empty() && !set.refusals[i].empty())
                result.refusal =
                    input.scans[i].name + ": " + shownText(set.refusals[i]).toStdString();
    result.transmission = set.transmission;
    result.moseley = set.moseley;
    result.warnings = set.warnings;
    return result;
}

EvaluationWindow::EvaluationWindow(QWidget* mainWindow, Dialogs& dialogs, char decimalSeparator,
                                   ScanList scans)
    : QDialog(mainWindow), dialogs_(dialogs), decimalSeparator_(decimalSeparator),
      scans_(std::move(scans)) {
    setObjectName("EvaluationWindow");
    setWindowTitle(tr("Evaluation"));
    setSizeGripEnabled(true);
    request_.decimalSeparator = decimalSeparator;
    buildControls();
    setTabOrderAndBuddies();
    resize(1100, 720);

    liveTimer_ = new QTimer(this);
    liveTimer_->setInterval(liveRefreshMs);
    connect(liveTimer_, &QTimer::timeout, this, &EvaluationWindow::refresh);
}

EvaluationWindow::~EvaluationWindow() {
    calls_.serveWhile([this] {
        if (worker_.joinable())
            worker_.join();
    });
}

void EvaluationWindow::buildControls() {
    scanList_ = named<QListWidget>("scans", tr("Tick scans to overlay them on the shown one"));
    scanList_->setMaximumHeight(110);

    axis_ = named<QComboBox>("axis", tr("Quantity along the horizontal axis"));
    for (Axis a : {Axis::armAngle, Axis::braggAngle, Axis::wavelength, Axis::energy})
        axis_->addItem(axisTitle(a), int(a));

    crystal_ = named<QComboBox>("crystal",
                                tr("Crystal whose plane spacing converts angles to wavelengths"));
    for (const analysis::Crystal& c : analysis::crystals())
        crystal_->addItem(QString("%1 %2").arg(fromView(c.name), fromView(c.planes)), c.spacingPm);
    crystal_->addItem(tr("Typed spacing"), 0.0);

    spacing_ = named<NumberField>("spacing", tr("Plane spacing d of the crystal in pm"),
                                  decimalSeparator_);
    spacing_->setDecimals(2);
    spacing_->setRange(10.0, 5000.0);
    spacing_->setSuffix(" pm");
    spacing_->setKeyboardTracking(false);
    spacing_->setValue(crystal_->itemData(0).toDouble());

    anode_ = named<QComboBox>("anode", tr("Anode of the tube whose lines identify the peaks"));
    anode_->addItem(tr("As recorded, else Cu"), QString());
    for (std::string_view a : analysis::anodes())
        anode_->addItem(fromView(a), fromView(a));

    order_ = named<QComboBox>(
        "order", tr("Diffraction order: for the axis, and the only one tried in identifying"));
    order_->addItem(tr("all"), 0);
    for (int n = 1; n <= 3; ++n)
        order_->addItem(QString("n = %1").arg(n), n);

    meanSpacing_ = new QLabel;
    meanSpacing_->setObjectName("meanSpacing");
    meanSpacing_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    meanSpacing_->setWordWrap(true);

    buildTransmission();

    plot_ = new PlotView(request_, this);
    tableScan_ = named<QComboBox>("tableScan", tr("Scan whose peaks the table lists and exports"));
    peaks_ = named<QTableWidget>("peaks", tr("Click a peak to mark it on the plot"));
    peaks_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    peaks_->setSelectionBehavior(QAbstractItemView::SelectRows);
    peaks_->setSelectionMode(QAbstractItemView::SingleSelection);
    peaks_->verticalHeader()->hide();

    exportTable_ =
        named<QPushButton>("exportTable", tr("Save the peak table as CSV or as an Excel workbook"),
                           tr("Export ta&ble..."));
    exportPlot_ = named<QPushButton>("exportPlot", tr("Save the plot as a PNG, SVG or PDF file"),
                                     tr("Export p&lot..."));
    close_ = new QPushButton(tr("Clos&e"));
    close_->setObjectName("closeButton");
    close_->setAutoDefault(false);
    exportTable_->setAutoDefault(false);
    exportPlot_->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(buddyLabel(tr("&Axis"), axis_), axis_);
    form->addRow(buddyLabel(tr("C&rystal"), crystal_), crystal_);
    form->addRow(buddyLabel(tr("S&pacing"), spacing_), spacing_);
    form->addRow(buddyLabel(tr("A&node"), anode_), anode_);
    form->addRow(buddyLabel(tr("&Order"), order_), order_);

    auto* side = new QVBoxLayout;
    side->addWidget(buddyLabel(tr("&Scans"), scanList_));
    side->addWidget(scanList_);
    side->addLayout(form);
    side->addWidget(meanSpacing_);
    side->addWidget(transmission_->parentWidget());
    side->addWidget(buildClassroom());
    side->addStretch();
    side->addWidget(exportTable_);
    side->addWidget(exportPlot_);
    side->addWidget(close_);

    auto* peaksBox = peaksBox_ = new QWidget;
    auto* peaksLayout = new QVBoxLayout(peaksBox);
    peaksLayout->setContentsMargins(0, 0, 0, 0);
    auto* tableHead = new QHBoxLayout;
    tableHead->addWidget(buddyLabel(tr("Pea&ks of"), tableScan_));
    tableHead->addWidget(tableScan_, 1);
    peaksLayout->addLayout(tableHead);
    peaksLayout->addWidget(peaks_);
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(plot_);
    splitter->addWidget(peaksBox);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);

    auto* sideBox = sideBox_ = new QWidget;
    sideBox->setLayout(side);
    sideBox->setFixedWidth(270);
    lessonResult_ = new QLabel;
    lessonResult_->setObjectName("lessonResult");
    lessonResult_->setWordWrap(true);
    lessonResult_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A quarter of the width beside the plot, however long its lines.
    lessonResult_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    lessonResult_->hide();
    auto* top = new QHBoxLayout(this);
    top->addWidget(sideBox);
    top->addWidget(splitter, 3);
    top->addWidget(lessonResult_, 1);

    connect(scanList_, &QListWidget::itemChanged, this, &EvaluationWindow::refresh);
    for (QComboBox* box : {anode_, order_})
        connect(box, &QComboBox::currentIndexChanged, this, &EvaluationWindow::refresh);
    connect(axis_, &QComboBox::currentIndexChanged, this, &EvaluationWindow::showResult);
    connect(crystal_, &QComboBox::currentIndexChanged, this, &EvaluationWindow::crystalChosen);
    connect(spacing_, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        if (value != crystal_->currentData().toDouble())
            crystal_->setCurrentIndex(crystal_->count() - 1); // typed
        refresh();
    });
    connect(tableScan_, &QComboBox::activated, this, [this] {
        fillTable();
        showResult();
    });
    connect(peaks_, &QTableWidget::currentCellChanged, this, [this](int row) { peakChosen(row); });
    connect(exportTable_, &QPushButton::clicked, this, &EvaluationWindow::exportTable);
    connect(exportPlot_, &QPushButton::clicked, this, &EvaluationWindow::exportPlot);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

void EvaluationWindow::buildTransmission() {
    auto* group = new QGroupBox(tr("Absorption"));
    transmission_ = named<QCheckBox>(
        "transmission", tr("Show the filtered scan's counting rate over the open one's"),
        tr("&Transmission view"));
    openScan_ = named<QComboBox>("openScan", tr("Scan without filter"));
    filteredScan_ = named<QComboBox>("filteredScan", tr("The same span scanned with the filter"));
    edge_ = new QLabel;
    edge_->setObjectName("edge");
    edge_->setWordWrap(true);
    moseley_ = new QLabel;
    moseley_->setObjectName("moseley");
    moseley_->setWordWrap(true);
    moseley_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    moseley_->setToolTip(tr("Moseley's law from the K edges of every scan with a filter "
                            "against the scan without"));
    auto* form = new QFormLayout(group);
    form->addRow(transmission_);
    form->addRow(buddyLabel(tr("Wit&hout filter"), openScan_), openScan_);
    form->addRow(buddyLabel(tr("&With filter"), filteredScan_), filteredScan_);
    form->addRow(edge_);
    form->addRow(moseley_);
    connect(transmission_, &QCheckBox::toggled, this, &EvaluationWindow::refresh);
    for (QComboBox* box : {openScan_, filteredScan_})
        connect(box, &QComboBox::activated, this, &EvaluationWindow::refresh);
}

void EvaluationWindow::setTabOrderAndBuddies() {
    const QWidget* chain[] = {
        scanList_,          axis_,     crystal_,        spacing_,     anode_,      order_,
        transmission_,      openScan_, filteredScan_,   tableScan_,   peaks_,      heading_,
        presentationScale_, present_,  printWorksheet_, exportTable_, exportPlot_, close_};
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(const_cast<QWidget*>(chain[i - 1]), const_cast<QWidget*>(chain[i]));
    plot_->setFocusPolicy(Qt::NoFocus);
}

void EvaluationWindow::open() {
    show();
    raise();
    activateWindow();
    refresh();
}

void EvaluationWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    liveTimer_->start();
}

void EvaluationWindow::hideEvent(QHideEvent* event) {
    liveTimer_->stop();
    QDialog::hideEvent(event);
}

void EvaluationWindow::keyPressEvent(QKeyEvent* event) {
    // Escape ends a presentation before it closes the window.
    if (event->key() == Qt::Key_Escape && presenting()) {
        setPresenting(false);
        return;
    }
    QDialog::keyPressEvent(event);
}

void EvaluationWindow::crystalChosen(int index) {
    const double spacing = crystal_->itemData(index).toDouble();
    if (spacing > 0)
        spacing_->setValue(spacing); // refreshes
}

void EvaluationWindow::syncScanList(const std::vector<ScanEntry>& entries) {
    QStringList names;
    for (const ScanEntry& e : entries)
        names << e.name;
    QStringList listed;
    for (int i = 0; i < scanList_->count(); ++i)
        listed << scanList_->item(i)->text();
    const QSignalBlocker quiet(scanList_);
    if (names != listed) {
        QStringList ticked;
        for (int i = 0; i < scanList_->count(); ++i)
            if (scanList_->item(i)->checkState() == Qt::Checked)
                ticked << scanList_->item(i)->text();
        scanList_->clear();
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(name, scanList_);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
            item->setCheckState(ticked.contains(name) ? Qt::Checked : Qt::Unchecked);
        }
    }
    std::vector<analysis::NamedScan> scans;
    QStringList labels;
    for (const ScanEntry& e : entries) {
        scans.push_back(
            {e.name.toStdString(), e.record ? snapshot(*e.record) : analysis::Spectrum{}});
        labels << pairLabel(scans.back());
    }
    QStringList listedLabels;
    for (int i = 0; i < openScan_->count(); ++i)
        listedLabels << openScan_->itemText(i);
    if (labels != listedLabels) {
        const QString keptOpen = openScan_->currentText(),
                      keptFiltered = filteredScan_->currentText();
        for (QComboBox* box : {openScan_, filteredScan_}) {
            box->clear();
            box->addItems(labels);
        }
        // A pair chosen before stays; otherwise the evaluation's one rule makes it.
        const auto pair = analysis::transmissionPair(scans);
        if (labels.contains(keptOpen) && labels.contains(keptFiltered) &&
            keptOpen != keptFiltered) {
            openScan_->setCurrentIndex(int(labels.indexOf(keptOpen)));
            filteredScan_->setCurrentIndex(int(labels.indexOf(keptFiltered)));
        } else if (pair) {
            openScan_->setCurrentIndex(int(pair->open));
            filteredScan_->setCurrentIndex(int(pair->filtered));
        } else {
            openScan_->setCurrentIndex(0);
            filteredScan_->setCurrentIndex(labels.size() > 1 ? 1 : 0);
        }
    }
    // The shown scan is always evaluated: its box is ticked and cannot be cleared.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QListWidgetItem* item = scanList_->item(int(i));
        Qt::ItemFlags flags = item->flags();
        flags.setFlag(Qt::ItemIsUserCheckable, !entries[i].shown);
        item->setFlags(flags);
        if (entries[i].shown)
            item->setCheckState(Qt::Checked);
    }
}

EvaluationInput EvaluationWindow::inputFrom(const std::vector<ScanEntry>& entries) const {
    EvaluationInput input;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].record)
            continue;
        if (scanList_->item(int(i))->checkState() == Qt::Checked) {
            // The shown scan first, so it keeps the first colour.
            const auto at = entries[i].shown ? 0 : input.shown.size();
            input.shown.insert(input.shown.begin() + std::ptrdiff_t(at), input.scans.size());
        }
        input.scans.push_back({entries[i].name.toStdString(), snapshot(*entries[i].record)});
    }
    const int open = openScan_->currentIndex(), filtered = filteredScan_->currentIndex();
    input.chosenPair.reset();
    input.transmission = transmission_->isChecked() && open != filtered && open >= 0 &&
                         filtered >= 0 && std::size_t(std::max(open, filtered)) < entries.size() &&
                         entries[open].record && entries[filtered].record;
    if (input.transmission) {
        // Indices among the scans with a record.
        const auto among = [&](int entry) {
            std::size_t k = 0;
            for (int i = 0; i < entry; ++i)
                k += entries[i].record != nullptr;
            return k;
        };
        input.chosenPair = analysis::ScanPair{among(open), among(filtered)};
    }
    input.options.spacingPm = spacing_->value();
    input.options.anode = anode_->currentData().toString().toStdString();
    input.options.order = order_->currentData().toInt();
    return input;
}

void EvaluationWindow::refresh() {
    if (!isVisible())
        return;
    const std::vector<ScanEntry> entries = scans_();
    syncScanList(entries);
    EvaluationInput input = inputFrom(entries);
    const EvaluationInput* latest = waiting_ ? &*waiting_ : current_ ? &*current_ : nullptr;
    if (latest && sameInput(*latest, input))
        return;
    if (evaluating_)
        waiting_ = std::move(input); // only the newest waits: a live scan cannot pile up work
    else
        start(std::move(input));
}

void EvaluationWindow::start(EvaluationInput input) {
    current_ = std::move(input);
    evaluating_ = true;
    ++evaluationsStarted_;
    if (worker_.joinable())
        worker_.join(); // it has handed its result over and is ending
    worker_ = std::thread([this, input = *current_] {
        EvaluationResult result = evaluateAll(input);
        calls_.runAndWait([&] { finished(std::move(result)); });
    });
}

void EvaluationWindow::startWaiting() {
    if (!waiting_)
        return;
    EvaluationInput next = std::move(*waiting_);
    waiting_.reset();
    start(std::move(next));
}

void EvaluationWindow::finished(EvaluationResult result) {
    const std::optional<PeakRef> highlighted = request_.highlighted;
    request_.spectra = std::move(result.spectra);
    request_.transmission = std::move(result.transmission);
    moseleyResult_ = std::move(result.moseley);
    refusal_ = QString::fromStdString(result.refusal);
    warnings_.clear();
    for (const analysis::PairWarning& warning : result.warnings)
        warnings_ << warningText(warning, current_->scans);
    request_.openName.clear();
    request_.filteredName.clear();
    if (current_->chosenPair && request_.transmission) {
        request_.openName = current_->scans[current_->chosenPair->open].name;
        request_.filteredName = current_->scans[current_->chosenPair->filtered].name;
    }
    request_.spacingPm = current_->options.spacingPm;
    request_.highlighted.reset();
    if (highlighted && highlighted->spectrum < request_.spectra.size() &&
        highlighted->peak < request_.spectra[highlighted->spectrum].evaluation.peaks.size())
        request_.highlighted = highlighted;
    fillTable();
    showResult();
    // The next one starts once this worker is back from handing over its result.
    evaluating_ = waiting_.has_value();
    if (waiting_)
        QTimer::singleShot(0, this, &EvaluationWindow::startWaiting);
}

void EvaluationWindow::showResult() {
    request_.axis = Axis(axis_->currentData().toInt());
    const int chosenOrder = current_ ? current_->options.order : 0;
    // The transmission's edge is converted with the chosen order (1 when every order is tried).
    request_.order = request_.transmission
                         ? std::max(1, chosenOrder)
                         : axisOrder(request_.spectra, request_.highlighted, chosenOrder);
    const std::size_t shown = tableSpectrum();
    QString spacing = refusal_;
    if (spacing.isEmpty() && shown < request_.spectra.size()) {
        const analysis::Evaluation& e = request_.spectra[shown].evaluation;
        spacing = shownText(analysis::spacingText(e, decimalSeparator_));
        for (const std::string& note : analysis::evaluationNotes(e, decimalSeparator_))
            spacing += "\n" + shownText(note);
    }
    meanSpacing_->setText(spacing.trimmed());
    QString edge;
    if (request_.transmission)
        edge = request_.transmission->edge
                   ? shownText(analysis::edgeText(*request_.transmission->edge, decimalSeparator_))
                   : tr("No absorption edge found");
    for (const QString& warning : warnings_)
        edge += "\n" + warning;
    if (request_.transmission && request_.transmission->aboveOne)
        edge += "\n" + tr("T > 1: the scan with the filter holds more than the one without. Are "
                          "the two swapped, or were they made with different tube settings?");
    edge_->setText(edge);
    // The form gives a wrapped label the height of its first text; the notes need their own.
    edge_->setMinimumHeight(edge_->heightForWidth(std::max(edge_->width(), 200)));
    moseley_->setText(moseleyResult_ ? moseleyDescription(*moseleyResult_, decimalSeparator_)
                                     : QString());
    showLessonResult();
    plot_->update();
}

void EvaluationWindow::showLessonResult() {
    QStringList parts;
    for (const QLabel* part : {meanSpacing_, edge_, moseley_})
        if (!part->text().isEmpty())
            parts << part->text();
    lessonResult_->setText(parts.join("\n\n"));
    lessonResult_->setVisible(presenting() && !parts.isEmpty());
    // In type the back row reads.
    QFont large = font();
    large.setBold(true);
    large.setPointSizeF(large.pointSizeF() * 2);
    lessonResult_->setFont(large);
}

std::size_t EvaluationWindow::tableSpectrum() const {
    return std::size_t(std::max(0, tableScan_->currentIndex()));
}

void EvaluationWindow::fillTable() {
    QStringList names;
    for (const EvaluatedSpectrum& s : request_.spectra)
        names << QString::fromStdString(s.name);
    const QString kept = tableScan_->currentText();
    tableScan_->clear();
    tableScan_->addItems(names);
    tableScan_->setCurrentIndex(std::max(0, int(names.indexOf(kept))));

    const QSignalBlocker quiet(peaks_);
    const auto columns = analysis::peakColumns();
    peaks_->clear();
    peaks_->setColumnCount(int(columns.size()));
    QStringList headers;
    for (const analysis::PeakColumn& column : columns)
        headers << shownText(analysis::columnHeader(column));
    peaks_->setHorizontalHeaderLabels(headers);
    rowPeaks_.clear();
    const std::size_t s = tableSpectrum();
    const auto& peaks = s < request_.spectra.size() ? request_.spectra[s].evaluation.peaks
                                                    : std::vector<analysis::Peak>{};
    peaks_->setRowCount(int(peaks.size()));
    for (std::size_t r = 0; r < peaks.size(); ++r) {
        const std::vector<std::string> texts = analysis::peakRowTexts(peaks[r], decimalSeparator_);
        for (std::size_t c = 0; c < texts.size(); ++c) {
            const bool figure = std::holds_alternative<double>(columns[c].value(peaks[r]));
            auto* item = new QTableWidgetItem(figure ? QString::fromStdString(texts[c])
                                                     : shownText(texts[c]));
            if (figure)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            peaks_->setItem(int(r), int(c), item);
        }
        rowPeaks_.push_back({s, r});
        if (request_.highlighted == rowPeaks_.back())
            peaks_->selectRow(int(r));
    }
    peaks_->resizeColumnsToContents();
    for (QPushButton* b : {exportTable_, exportPlot_, printWorksheet_})
        b->setEnabled(!request_.spectra.empty());
}

void EvaluationWindow::peakChosen(int row) {
    if (row >= 0 && std::size_t(row) < rowPeaks_.size())
        request_.highlighted = rowPeaks_[row];
    else
        request_.highlighted.reset();
    showResult(); // the axis may take the chosen peak's order
}

FileChoice EvaluationWindow::withSuffix(const FileChoice& choice, const QStringList& suffixes) {
    for (int i = 0; i < suffixes.size(); ++i)
        if (choice.path.endsWith("." + suffixes[i], Qt::CaseInsensitive))
            return {choice.path, i + 1};
    const QString wanted = suffixes.value(choice.type - 1, suffixes.front());
    return {choice.path + "." + wanted, int(suffixes.indexOf(wanted)) + 1};
}

void EvaluationWindow::exportTable() {
    const std::size_t s = tableSpectrum();
    if (s >= request_.spectra.size())
        return;
    const QStringList suffixes{"csv", "xlsx"};
    FileRequest request;
    // The CSV is written for the language's spreadsheets; the workbook reads alike in any.
    request.filters = tr("CSV text, for spreadsheets in this language (*.csv)|*.csv|Excel "
                         "workbook, the safe choice in any language (*.xlsx)|*.xlsx");
    request.proposedName = tr("peaks");
    request.defaultSuffix = suffixes.front();
    request.suffixForType = [suffixes](int type) { return suffixes.value(type - 1); };
    const std::optional<FileChoice> choice = dialogs_.saveFile(this, request);
    if (!choice)
        return;
    const FileChoice file = withSuffix(*choice, suffixes);
    const std::string path = file.path.toStdString();
    const analysis::Evaluation& evaluation = request_.spectra[s].evaluation;
    const FileOutcome outcome = file.type == 2
                                    ? analysis::exportPeaksXlsx(evaluation, path)
                                    : analysis::exportPeaksCsv(evaluation, path, decimalSeparator_);
    if (!outcome)
        dialogs_.error(this, QString::fromStdString(outcome.error));
}

void EvaluationWindow::exportPlot() {
    const QStringList suffixes{"png", "svg", "pdf"};
    FileRequest request;
    request.filters =
        tr("PNG image (*.png)|*.png|SVG drawing (*.svg)|*.svg|PDF document (*.pdf)|*.pdf");
    request.proposedName = tr("evaluation");
    request.defaultSuffix = suffixes.front();
    request.suffixForType = [suffixes](int type) { return suffixes.value(type - 1); };
    const std::optional<FileChoice> choice = dialogs_.saveFile(this, request);
    if (!choice)
        return;
    std::string error;
    if (!writeEvaluationPicture(withSuffix(*choice, suffixes).path.toStdString(), request_, error))
        dialogs_.error(this, QString::fromStdString(error));
}

} // namespace kavro
