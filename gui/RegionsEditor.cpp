#include "gui/RegionsEditor.h"

#include "core/NumberText.h"
#include "gui/Dialogs.h"
#include "gui/widgets/NumberField.h"
#include "scan/trecdata.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace kavro {

namespace {

constexpr int rows = 6;

QString degreesText(std::int32_t position, char separator) {
    return QString::fromStdString(formatFixed(position / 20.0, 2, separator));
}

} // namespace

RegionsEditor::RegionsEditor(QWidget* mainWindow, Dialogs& dialogs)
    : QDialog(mainWindow), dialogs_(dialogs), separator_(shownDecimalSeparator()) {
    setObjectName("TForm11");
    setWindowTitle(tr("Regions of interest"));

    ranges_ = new QTableWidget(rows, 3, this);
    ranges_->setObjectName("ranges");
    ranges_->horizontalHeader()->hide();
    ranges_->verticalHeader()->hide();
    ranges_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ranges_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ranges_->setTabKeyNavigation(true);
    // The given widths, widened where the font's captions need more.
    const QFontMetrics metrics(ranges_->font());
    const int cellPadding = 2 * ranges_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8;
    const std::array<int, 3> widths{
        std::max(32, metrics.horizontalAdvance("No.") + cellPadding),
        std::max(64, metrics.horizontalAdvance("Start angle") + cellPadding),
        std::max(64, metrics.horizontalAdvance("End angle") + cellPadding)};
    for (int r = 0; r < rows; ++r) {
        ranges_->setRowHeight(r, 18);
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem;
            if (r == 0 || c == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().button());
            }
            ranges_->setItem(r, c, item);
        }
    }
    ranges_->item(0, 0)->setText(tr("No."));
    ranges_->item(0, 1)->setText(tr("Start angle"));
    ranges_->item(0, 2)->setText(tr("End angle"));
    for (int r = 1; r < rows; ++r)
        ranges_->item(r, 0)->setText(QString::number(r));
    // Wider still where a language's caption needs it.
    int tableWidth = 2 * ranges_->frameWidth();
    for (int c = 0; c < 3; ++c) {
        const int caption = ranges_->fontMetrics().horizontalAdvance(ranges_->item(0, c)->text());
        ranges_->setColumnWidth(c, std::max(widths[std::size_t(c)], caption + cellPadding));
        tableWidth += ranges_->columnWidth(c);
    }
    ranges_->setFixedSize(tableWidth, rows * 18 + 2 * ranges_->frameWidth());

    auto* applyButton = new QPushButton(tr("Apply"), this);
    applyButton->setObjectName("Apply");
    applyButton->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("Cancel");
    connect(applyButton, &QPushButton::clicked, this, &RegionsEditor::apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(applyButton);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ranges_, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    // Wide enough for the caption in the title bar beside the window manager's buttons
    // (title bars use a bold face of about the program's size).
    constexpr int titleBarButtons = 110;
    QFont title = font();
    title.setBold(true);
    const int titleWidth = QFontMetrics(title).horizontalAdvance(windowTitle()) + titleBarButtons;
    setFixedSize(std::max(sizeHint().width(), titleWidth), sizeHint().height());
}

void RegionsEditor::load(trecdata& record) {
    record_ = &record;
    fillFromRecord();
}

bool RegionsEditor::edit(trecdata& record) {
    load(record);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    const bool ok = exec() == QDialog::Accepted;
    record_ = nullptr;
    return ok;
}

AngleCell RegionsEditor::parseAngleCell(int column, int row) const {
    const QString text = ranges_->item(row, column)->text();
    if (text.trimmed().isEmpty())
        return {AngleCode::Empty, 0};
    const auto degrees = NumberRule(separator_).read(text);
    if (!degrees)
        return {AngleCode::NotNumber, 0};
    return {angleRangeCode(*degrees, record_->startPos, record_->endPos), *degrees};
}

void RegionsEditor::apply() {
    if (!record_)
        return;
    for (int row = 1; row < rows; ++row) {
        for (int column = 1; column <= 2; ++column) {
            const AngleCode code = parseAngleCell(column, row).code;
            if (code == AngleCode::NotNumber)
                return refuse(
                    column, row,
                    tr("Invalid character") + "\n" +
                        NumberRule(separator_).problem(ranges_->item(row, column)->text()));
            if (code == AngleCode::BelowStart || code == AngleCode::AboveEnd)
                return refuse(column, row, tr("Out of range"));
        }
    }
    std::vector<std::pair<double, double>> pairs;
    for (int row = 1; row < rows; ++row) {
        const AngleCell start = parseAngleCell(1, row);
        const AngleCell end = parseAngleCell(2, row);
        const bool startEmpty = start.code == AngleCode::Empty;
        if (startEmpty != (end.code == AngleCode::Empty))
            return refuse(startEmpty ? 1 : 2, row, tr("Range incomplete"));
        if (!startEmpty)
            pairs.emplace_back(start.degrees, end.degrees);
    }
    const RoiReview review = reviewRois(pairs);
    std::vector<Roi> regions = review.regions;
    if (review.offGrid || review.disorder) {
        const auto answer = dialogs_.message(
            this, tr("Warning"), tr("Ranges need to be modified/rearanged. Continue and modify?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoIcon, QMessageBox::Yes);
        if (answer != QMessageBox::Yes)
            return;
        if (review.disorder)
            regions = rearrangeRois(std::move(regions));
        showRegions(regions);
    }
    {
        auto guard = record_->lock();
        record_->replaceRois(regions);
        record_->selectRoi(0);
    }
    accept();
}

void RegionsEditor::fillFromRecord() {
    auto guard = record_->lock();
    showRegions({record_->rois.begin(), record_->rois.begin() + record_->roiCount});
}

void RegionsEditor::showRegions(const std::vector<Roi>& regions) {
    for (int row = 1; row < rows; ++row) {
        const bool has = std::size_t(row) <= regions.size();
        ranges_->item(row, 1)->setText(has ? degreesText(regions[row - 1].start, separator_) : "");
        ranges_->item(row, 2)->setText(has ? degreesText(regions[row - 1].end, separator_) : "");
    }
}

void RegionsEditor::refuse(int column, int row, const QString& text) {
    ranges_->setFocus();
    ranges_->setCurrentCell(row, column);
    dialogs_.message(this, tr("Error"), text, QMessageBox::Ok, QMessageBox::NoIcon,
                     QMessageBox::Ok);
}

} // namespace kavro
