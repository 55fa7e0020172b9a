#include "gui/ScalarWindow.h"

#include "analysis/ScalarChartFit.h"
#include "control/ControlTables.h"
#include "control/OperatorPort.h"
#include "control/TRS.h"
#include "core/HighVoltage.h"
#include "core/NumberText.h"
#include "core/Real6.h"
#include "core/Rounding.h"
#include "gui/Dialogs.h"
#include "gui/PagePrint.h"
#include "gui/ScalarChart.h"
#include "gui/WaitingWindow.h"
#include "gui/widgets/NumberField.h"
#include "gui/widgets/SpeedButton.h"
#include "gui/widgets/SpinButton.h"
#include "link/SettingsImage.h"
#include "plot/ShownText.h"
#include "scalar/LawTemplate.h"
#include "scalar/ScalarChartData.h"
#include "scalar/ScalarTableFile.h"
#include "scalar/ScalarWorkbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kavro {

namespace {

constexpr int tableWidths[ScalarTable::columns] = {20, 45, 27, 27, 27, 40, 40, 65};
// The widest text each column usually holds, for fonts wider than the given widths suit.
constexpr const char* widestTexts[ScalarTable::columns] = {"No.",      "1020 ", "N/A",  "none",
                                                           "E. S. 30", "0.05",  "XRTC", "12345.00"};
constexpr double minCountTime = 0.1, maxCountTime = 300;

// Texts of the scalar layer (names, headers, cells) as the windows' language shows them; the
// table and its files keep them in English.
QString qText(std::string_view text) {
    return shownText(std::string(text));
}

// A filter item: a square of the filter's colour as wide as the item is high, then the
// name on the list's background, bold when selected.
// The text is the inverse of the background: black on the usual white.
QColor inverse(const QColor& c) {
    return QColor(255 - c.red(), 255 - c.green(), 255 - c.blue());
}

void paintFilterItem(QPainter& painter, const QRect& r, int row, const QString& text, bool bold,
                     const QFont& font, const QColor& background, const QColor& textColour) {
    painter.fillRect(r, background);
    const Rgb c = row >= 0 && row < int(filterColors.size()) ? filterColors[std::size_t(row)]
                                                             : filterColorUnknown;
    painter.fillRect(QRect(r.left(), r.top(), r.height(), r.height()),
                     QColor(c.red, c.green, c.blue));
    QFont itemFont = font;
    itemFont.setBold(bold);
    painter.setFont(itemFont);
    painter.setPen(textColour);
    painter.drawText(r.adjusted(r.height() + 1 + 2, 0, 0, 0), Qt::AlignVCenter, text);
}

// The open filter list.
class FilterColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int height = option.fontMetrics.height() + 2;
        return {QStyledItemDelegate::sizeHint(option, index).width() + height, height};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        paintFilterItem(*painter, option.rect, index.row(), index.data().toString(),
                        option.state & QStyle::State_Selected, option.font,
                        option.palette.color(QPalette::Base),
                        inverse(option.palette.color(QPalette::Base)));
    }
};

// The closed filter list draws its chosen item as the open list does, inside the box's frame.
class FilterList : public QComboBox {
public:
    explicit FilterList(QWidget* parent) : QComboBox(parent) {
        setItemDelegate(new FilterColourDelegate(this));
    }
    // Room for the square beside the longest name.
    QSize sizeHint() const override { return withSquare(QComboBox::sizeHint()); }
    QSize minimumSizeHint() const override { return withSquare(QComboBox::minimumSizeHint()); }

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        if (currentIndex() < 0)
            return;
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        const QColor background = palette().color(QPalette::Base);
        paintFilterItem(painter, field, currentIndex(), currentText(), hasFocus(), font(),
                        background,
                        isEnabled() ? inverse(background)
                                    : palette().color(QPalette::Disabled, QPalette::Text));
    }

private:
    static QSize withSquare(QSize size) { return {size.width() + size.height(), size.height()}; }
};

QLabel* boldDisplay(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(48);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

template <class Box = QComboBox, std::size_t N>
QComboBox* list(const QString& name, const std::array<std::string_view, N>& items,
                QWidget* parent) {
    auto* box = new Box(parent);
    box->setObjectName(name);
    for (auto item : items)
        box->addItem(qText(item));
    return box;
}

QPushButton* button(const QString& name, const QString& caption, const QString& hint,
                    QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ScalarWindow::ScalarWindow(QWidget* parent, OperatorPort& port, Dialogs& dialogs)
    : QDialog(parent), port_(port), dialogs_(dialogs), decimalSeparator_(shownDecimalSeparator()) {
    setObjectName("TForm13");
    setWindowTitle(tr("KAVRO DRIVER SCALAR MODE"));
    resize(800, 495);

    auto* left = new QWidget(this);
    left->setObjectName("Panel1");
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    res_ = new QTableWidget(left);
    buildTable();
    leftLayout->addWidget(res_, 1);
    leftLayout->addWidget(buildButtons());

    chart_ = new ScalarChart(this);
    fitResult_ = new QLabel(this);
    fitResult_->setObjectName("fitResult");
    fitResult_->setWordWrap(true);
    fitResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(chart_, 1);
    right->addWidget(fitResult_);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(left);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top, 1);
    layout->addWidget(buildParameters());
    modeClick();
}

void ScalarWindow::setWaitingWindow(WaitingWindow& waiting) {
    waiting_ = &waiting;
}

void ScalarWindow::buildTable() {
    res_->setObjectName("res");
    res_->setColumnCount(int(ScalarTable::columns));
    res_->horizontalHeader()->hide();
    res_->verticalHeader()->hide();
    res_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    res_->setSelectionBehavior(QAbstractItemView::SelectRows);
    res_->setSelectionMode(QAbstractItemView::SingleSelection);
    res_->verticalHeader()->setDefaultSectionSize(res_->fontMetrics().height() + 4);
    int width = 0;
    for (int c = 0; c < int(ScalarTable::columns); ++c) {
        // The given widths fit the given font; a wider font widens its columns.
        const QFontMetrics metrics = res_->fontMetrics();
        const int fit =
            std::max({metrics.horizontalAdvance(widestTexts[c]),
                      metrics.horizontalAdvance(qText(widestTexts[c])), // "k. A.", "ninguno"
                      metrics.horizontalAdvance(qText(table_.rows()[0][std::size_t(c)]))}) +
            8;
        res_->setColumnWidth(c, std::max(tableWidths[c], fit));
        width += res_->columnWidth(c);
    }
    res_->setFixedWidth(width + 2 * res_->frameWidth() + 2);
    showTable();
}

QWidget* ScalarWindow::buildButtons() {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* acquire = button("Button1", tr("Acquire data"), tr("Start measurement"), panel);
    QFont bold = acquire->font();
    bold.setBold(true);
    acquire->setFont(bold);
    auto* deleteRow = button("BitBtn1", tr("Delete row"), tr("Delete one data row"), panel);
    auto* deleteAll = button("BitBtn3", tr("Delete all"), tr("Delete all data rows"), panel);
    auto* save = button("BitBtn4", tr("Save"), tr("Saves data to a file"), panel);
    undo_ = button("undoDelete", tr("Undo delete"), tr("Bring back the rows deleted last"), panel);
    undo_->setEnabled(false);
    auto* load = button("loadTable", tr("Add saved rows..."),
                        tr("Adds the rows of a table saved before, for one experiment measured "
                           "in several lessons"),
                        panel);
    auto* print = new SpeedButton("SpeedButton2", panel);
    print->setText(tr("Print chart"));
    print->setToolTip(tr("Print the chart"));
    print->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    print->setAutoRaise(false);

    mode_ = new QGroupBox(tr("Independent variable"), panel);
    mode_->setObjectName("mode");
    mode_->setToolTip(tr("Select column to display on the chart"));
    auto* modeLayout = new QGridLayout(mode_);
    modeLayout->setContentsMargins(4, 2, 4, 2);
    modeLayout->setVerticalSpacing(0);
    for (std::size_t i = 0; i < independentVariables.size(); ++i) {
        auto* item = new QRadioButton(qText(independentVariables[i].caption), mode_);
        item->setObjectName(QString("mode%1").arg(i));
        item->setChecked(i == 0);
        modeLayout->addWidget(item, int(i), 0);
        connect(item, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                modeClick();
        });
    }
    lc_ = new QCheckBox(tr("Line chart"), panel);
    lc_->setObjectName("lc");
    connect(lc_, &QCheckBox::toggled, this, [this] { modeClick(); });

    grid->addWidget(acquire, 0, 0, 1, 2);
    grid->addWidget(deleteRow, 1, 0);
    grid->addWidget(deleteAll, 1, 1);
    grid->addWidget(save, 2, 0);
    grid->addWidget(print, 2, 1);
    grid->addWidget(undo_, 3, 0);
    grid->addWidget(load, 3, 1);
    grid->addWidget(mode_, 4, 0, 1, 2);
    grid->addWidget(lc_, 5, 0, 1, 2);
    connect(acquire, &QPushButton::clicked, this, &ScalarWindow::acquire);
    connect(deleteRow, &QPushButton::clicked, this, &ScalarWindow::deleteRow);
    connect(deleteAll, &QPushButton::clicked, this, &ScalarWindow::deleteAll);
    connect(undo_, &QPushButton::clicked, this, &ScalarWindow::undoDeletion);
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    connect(load, &QPushButton::clicked, this, &ScalarWindow::loadTable);
    connect(print, &SpeedButton::clicked, this, &ScalarWindow::printChart);
    return panel;
}

QWidget* ScalarWindow::buildParameters() {
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel2");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(4, 2, 4, 4);
    const auto caption = [&](const QString& text, int column, int span = 1) {
        auto* label = new QLabel(text, panel);
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        grid->addWidget(label, 0, column, 1, span);
    };
    const auto spins = [&](QLabel* display, std::initializer_list<std::pair<const char*, int>> tags,
                           void (ScalarWindow::*step)(int, bool)) {
        auto* box = new QWidget(panel);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(1);
        row->addWidget(display);
        for (const auto& [name, tag] : tags) {
            auto* spin = new SpinButton(name, tag, box);
            row->addWidget(spin);
            connect(spin, &SpinButton::upClicked, this,
                    [this, spin, step] { (this->*step)(spin->tag(), true); });
            connect(spin, &SpinButton::downClicked, this,
                    [this, spin, step] { (this->*step)(spin->tag(), false); });
        }
        return box;
    };

    sfrq_ = boldDisplay("sfrq", "1.0 ", panel);
    caption(tr("Counting time [s]"), 0);
    grid->addWidget(spins(sfrq_, {{"SpinButton1", 1}, {"SpinButton2", 10}, {"SpinButton3", 100}},
                          &ScalarWindow::stepCountTime),
                    1, 0);
    hvCtrl_ = boldDisplay("HVctrl", "0", panel);
    caption(tr("Detector HV [V]"), 1, 2);
    grid->addWidget(
        spins(hvCtrl_, {{"SpinButton4", 4}, {"SpinButton5", 40}}, &ScalarWindow::stepHv), 1, 1);
    hv_ = new SpeedButton("HV", panel);
    hv_->setText(tr("HV"));
    hv_->setCheckable(true);
    hv_->setAutoRaise(false);
    grid->addWidget(hv_, 1, 2);
    connect(hv_, &SpeedButton::clicked, this, [this] { port_.postHvSwitch(hv_->isChecked()); });

    rrs_ = list("rrs", radiatorNames, panel);
    caption(tr("Rotary radiator\nselection"), 3);
    grid->addWidget(rrs_, 1, 3);
    fs_ = list<FilterList>("fs", filterNames, panel);
    caption(tr("Filter\nselection"), 4);
    grid->addWidget(fs_, 1, 4);
    std::array<std::string, detectorPosCount> positions;
    std::array<std::string_view, detectorPosCount> positionNames;
    for (int i = 0; i < detectorPosCount; ++i) {
        positions[std::size_t(i)] = detectorPosName(i);
        positionNames[std::size_t(i)] = positions[std::size_t(i)];
    }
    dp_ = list("dp", positionNames, panel);
    caption(tr("Detector\nposition"), 5);
    grid->addWidget(dp_, 1, 5);
    ft_ = new QLineEdit("0", panel);
    ft_->setObjectName("ft");
    ft_->setMaximumWidth(60);
    caption(tr("Filter\nthickness [mm]"), 6);
    grid->addWidget(ft_, 1, 6);
    ci_ = new QLabel(panel);
    ci_->setObjectName("CI");
    ci_->setMinimumWidth(60);
    caption(tr("X-ray Tube\nCurrent:"), 7);
    grid->addWidget(ci_, 1, 7);
    auto* exit = button("BitBtn7", tr("Exit"), QString(), panel);
    grid->addWidget(exit, 1, 8);
    grid->setColumnStretch(8, 1);
    grid->setAlignment(exit, Qt::AlignRight);

    connect(rrs_, &QComboBox::activated, this,
            [this](int i) { port_.postRadiator(std::uint8_t(i)); });
    connect(fs_, &QComboBox::activated, this, [this](int i) { port_.postFilter(std::uint8_t(i)); });
    connect(dp_, &QComboBox::activated, this,
            [this](int i) { port_.postDetectorPos(std::uint8_t(i)); });
    // Checked on every focus loss, not on editingFinished: Qt sends that only when the text
    // changed since it last fired, so a refused text could leave the edit unchecked.
    ft_->installEventFilter(this);
    connect(ft_, &QLineEdit::returnPressed, this, &ScalarWindow::filterThicknessEntered);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    return panel;
}

// ---- parameters

void ScalarWindow::stepCountTime(int tag, bool up) {
    auto v = numberCell(sfrq_->text().toStdString(), decimalSeparator_);
    if (!v)
        return;
    if (*v == (up ? maxCountTime : minCountTime))
        return;
    *v = std::clamp(*v + (up ? tag : -tag) / 10.0, minCountTime, maxCountTime);
    sfrq_->setText(QString::fromStdString(formatFixed(*v, 1, decimalSeparator_) + " "));
    port_.postCountTime(std::int32_t(nint(*v * 100)));
}

void ScalarWindow::stepHv(int tag, bool up) {
    const auto read = integerCell(hvCtrl_->text().toStdString());
    if (!read)
        return;
    const int v = steppedHvVolts(int(*read), tag, up, port_.view().hvLimitInForce());
    hvCtrl_->setText(QString::number(v) + " ");
    emit hvTextChanged(hvCtrl_->text());
    port_.postHv(HighVoltage::fromVolts(v));
}

bool ScalarWindow::eventFilter(QObject* watched, QEvent* event) {
    // A context menu of the edit, or the message about it, takes the focus only for a moment.
    if (watched == ft_ && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
        filterThicknessEntered();
    return QDialog::eventFilter(watched, event);
}

std::optional<double> ScalarWindow::filterThickness() const {
    return NumberRule(decimalSeparator_).read(ft_->text());
}

void ScalarWindow::filterThicknessEntered() {
    // Only an edit is a request: clicking through the field must not round the stored value.
    if (ft_->text() == ftShown_)
        return;
    const auto mm = filterThickness();
    if (!mm) {
        ft_->setFocus();
        dialogs_.beep();
        showRefusal(ft_, NumberRule(decimalSeparator_).problem(ft_->text()));
        return;
    }
    port_.postFilterThickness(*mm);
    // As the table and the chart read it: "0.02" typed in German is shown "0,02".
    ftShown_ = QString::fromStdString(real6Text(toReal6Clamped(*mm), decimalSeparator_));
    ft_->setText(ftShown_);
}

// ---- measurements

void ScalarWindow::acquire() {
    // Without the apparatus nothing would ever close the waiting window.
    if (!port_.view().connected)
        return;
    // The row records ft as typed, so it must read as the number the thread has.
    if (!filterThickness()) {
        ft_->setFocus();
        dialogs_.error(this, NumberRule(decimalSeparator_).problem(ft_->text()));
        return;
    }
    port_.postScalarCount();
    if (!waiting_)
        return;
    const double seconds = numberCell(sfrq_->text().toStdString(), decimalSeparator_).value_or(0);
    const QPoint topLeft(x() + (width() - waiting_->width()) / 2,
                         y() + (height() - waiting_->height()) / 2);
    waiting_->run(int(nint(seconds * 10)), topLeft);
}

void ScalarWindow::appendResultRow(TRS& trs) {
    const ScalarTable::Conditions conditions{
        // the lists' English names, as the table and its files keep them
        hvCtrl_->text().toStdString(),
        std::string(radiatorNames.at(std::size_t(rrs_->currentIndex()))),
        std::string(filterNames.at(std::size_t(fs_->currentIndex()))),
        dp_->currentText().toStdString(),
        ft_->text().toStdString(),
        trs.tubeCurrent};
    const ScalarTable::Row& row =
        table_.appendResult(conditions, trs.scalarRate, decimalSeparator_);
    unsavedRows_ = true;
    beforeDeletion_.reset(); // its undo would take the new row with it
    undo_->setEnabled(false);
    showTable();
    plotRow(row);
    showFit();
    res_->selectRow(res_->rowCount() - 1);
    if (waiting_)
        waiting_->finish(WaitingWindow::Ok);
}

void ScalarWindow::abortScalarWait() {
    if (waiting_)
        waiting_->finish(WaitingWindow::Abort);
}

void ScalarWindow::deleteRow() {
    const int r = res_->currentRow();
    if (r < 2 || table_.empty())
        return;
    keepForUndo();
    table_.deleteRow(std::size_t(r));
    unsavedRows_ = unsavedRows_ && !table_.empty();
    showTable();
    replotTable();
}

void ScalarWindow::deleteAll() {
    if (table_.empty())
        return;
    if (unsavedRows_ && warnsBeforeErasing_() &&
        dialogs_.question(this, tr("Warning"),
                          tr("The measurements are not saved. Delete all rows all the same?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    keepForUndo();
    table_.clear();
    unsavedRows_ = false;
    showTable();
    replotTable();
}

void ScalarWindow::keepForUndo() {
    beforeDeletion_ = Deleted{table_, unsavedRows_};
    undo_->setEnabled(true);
}

void ScalarWindow::undoDeletion() {
    if (!beforeDeletion_)
        return;
    table_ = std::move(beforeDeletion_->table);
    unsavedRows_ = beforeDeletion_->unsaved;
    beforeDeletion_.reset();
    undo_->setEnabled(false);
    showTable();
    replotTable();
}

void ScalarWindow::showTable() {
    const auto& rows = table_.rows();
    const int selected = res_->currentRow();
    res_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < int(ScalarTable::columns); ++c) {
            auto* item = new QTableWidgetItem(qText(rows[std::size_t(r)][std::size_t(c)]));
            if (r < 2) {
                // The header rows are fixed: shown on the button face, never selected.
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            res_->setItem(r, c, item);
        }
    res_->selectRow(std::clamp(selected, 2, res_->rowCount() - 1));
}

// ---- chart

int ScalarWindow::variable() const {
    const auto items = mode_->findChildren<QRadioButton*>();
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i]->isChecked())
            return i;
    return 0;
}

void ScalarWindow::modeClick() {
    chart_->setVariable(std::size_t(variable()));
    replotTable();
}

void ScalarWindow::plotRow(const ScalarTable::Row& row) {
    chart_->setLineChart(lc_->isChecked());
    if (const auto point = chartPoint(row, std::size_t(variable()), decimalSeparator_))
        chart_->plotPoint(*point);
}

void ScalarWindow::replotTable() {
    chart_->clearResults();
    const auto& rows = table_.rows();
    for (std::size_t r = 2; !table_.empty() && r < rows.size(); ++r)
        plotRow(rows[r]);
    showFit();
}

void ScalarWindow::showFit() {
    // The rows' counting time is the one set: a series is measured at one.
    const auto countTime = NumberRule(decimalSeparator_).read(sfrq_->text());
    const analysis::ScalarChartFit fit =
        analysis::scalarChartFit(table_, std::size_t(variable()), countTime, decimalSeparator_);
    chart_->showFit(fit);
    fitResult_->setText(fit.text.empty() ? QString() : shownText(fit.text));
    fitResult_->setVisible(!fit.text.empty());
}

void ScalarWindow::loadTable() {
    FileRequest request;
    request.filters = tr("Text file (*.txt)|*.txt");
    const auto choice = dialogs_.openFile(this, request);
    if (!choice)
        return;
    auto read = readTableFromText(choice->path.toStdString());
    if (const auto* error = std::get_if<std::string>(&read)) {
        dialogs_.error(this, qText(*error));
        return;
    }
    const ScalarTable& loaded = std::get<ScalarTable>(read);
    // Rows added to rows there make a table no file holds yet.
    unsavedRows_ = unsavedRows_ || (!table_.empty() && !loaded.empty());
    for (std::size_t r = 2; !loaded.empty() && r < loaded.rows().size(); ++r)
        table_.appendRow(loaded.rows()[r]);
    beforeDeletion_.reset(); // as a new row does, the added ones end the undo
    undo_->setEnabled(false);
    showTable();
    replotTable();
}

// ---- files and printing

bool ScalarWindow::closeQuery(QWidget* parent) {
    if (!unsavedRows_)
        return true;
    const auto answer = dialogs_.question(
        parent, tr("Warning"), tr("Scalar measurements are not saved. Save changes?"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::Yes)
        return save();
    return answer == QMessageBox::No;
}

bool ScalarWindow::save() {
    const auto lawTemplate = findLawTemplate();
    FileRequest request;
    request.filters = tr("Text file (*.txt)|*.txt|Excel spreadsheet|*.xlsx");
    if (lawTemplate)
        request.filters += tr("|Mosley''s Law Excel spreadsheet|*.xlsx");
    request.defaultSuffix = "txt";
    request.suffixForType = [](int type) { return QString(type == 1 ? "txt" : "xlsx"); };
    const auto choice = dialogs_.saveFile(this, request);
    if (!choice)
        return false;
    const std::string path = choice->path.toStdString();
    // The savers report their failures; should one still throw, the table stays and the
    // operator is told, as for any failed save.
    try {
        if (choice->type == 1) {
            // Nothing must look saved that is not.
            if (!table_.exportTableToText(path)) {
                dialogs_.error(this, saveErrorText);
                return false;
            }
            unsavedRows_ = false;
            return true;
        }
        const SpreadsheetOutcome outcome =
            choice->type == 3 && lawTemplate
                ? exportToLawTemplate(table_, *lawTemplate, path, decimalSeparator_)
                : exportTableToExcel(table_, path, decimalSeparator_);
        if (outcome.startFailed)
            dialogs_.error(this, unableToStartText);
        if (outcome.transferFailed)
            dialogs_.error(this, transferErrorText);
        if (outcome.saveFailed)
            dialogs_.error(this, saveErrorText);
        unsavedRows_ = unsavedRows_ && !outcome.ok();
        return outcome.ok();
    } catch (const std::exception&) {
        dialogs_.error(this, saveErrorText);
        return false;
    }
}

void ScalarWindow::printChart() {
    QPrinter printer(QPrinter::HighResolution);
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Without a printer the page goes to a PDF file, asked for as the scan printout
        // asks; the print dialog then shows that file as the printer.
        FileRequest request;
        request.filters = tr("PDF file (*.pdf)|*.pdf");
        request.defaultSuffix = "pdf";
        const auto choice = dialogs_.saveFile(this, request);
        if (!choice)
            return;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(choice->path);
    }
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!dialogs_.choosePrinter(this, printer))
        return;
    const auto failed = printPage(printer, [&](QPainter& painter, const QRect& printable) {
        chart_->renderInto(painter, printable, fitResult_->text());
    });
    if (failed)
        dialogs_.error(this,
                       tr("The chart could not be printed.") +
                           (failed->empty() ? QString() : "\n" + QString::fromStdString(*failed)));
}

// ---- the thread's calls

void ScalarWindow::showStoredSettings(const SettingsImage& image) {
    sfrq_->setText(
        QString::fromStdString(formatFixed(image.countTime / 100.0, 1, decimalSeparator_) + " "));
    hvCtrl_->setText(QString::number(HighVoltage{image.hvSetting}.volts()) + " ");
    hv_->setChecked(false);
    showLiveSettings(image);
}

void ScalarWindow::showLiveSettings(const SettingsImage& image) {
    rrs_->setCurrentIndex(image.radiator < rrs_->count() ? image.radiator : -1);
    fs_->setCurrentIndex(image.filter < fs_->count() ? image.filter : -1);
    dp_->setCurrentIndex(image.detectorPos < dp_->count() ? image.detectorPos : -1);
    ftShown_ = QString::fromStdString(real6Text(image.filterThickness, decimalSeparator_));
    ft_->setText(ftShown_);
}

void ScalarWindow::applyEnablement(const Enablement& enablement) {
    for (QWidget* w : {static_cast<QWidget*>(rrs_), static_cast<QWidget*>(fs_),
                       static_cast<QWidget*>(dp_), static_cast<QWidget*>(ft_)})
        w->setEnabled(enablement.scalarSettings);
    hv_->setEnabled(enablement.operatorControls);
    if (!enablement.closeDialogs)
        return;
    if (waiting_)
        waiting_->finish(WaitingWindow::Cancel);
    if (isVisible())
        done(WaitingWindow::Cancel);
}

void ScalarWindow::showCurrentText(const QString& text) {
    ci_->setText(text);
}

void ScalarWindow::setHvDown(bool down) {
    hv_->setChecked(down); // no change, and no signal, when it already matches
}

void ScalarWindow::setHvText(const QString& text) {
    hvCtrl_->setText(text);
}

QString ScalarWindow::hvText() const {
    return hvCtrl_->text();
}

} // namespace kavro
