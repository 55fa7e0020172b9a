#include "gui/RegionsPanel.h"

#include "core/NumberText.h"
#include "gui/widgets/NumberField.h"
#include "gui/widgets/SpeedButton.h"
#include "scan/trecdata.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <algorithm>

namespace kavro {

namespace {

constexpr int columnWidth = 60;
constexpr int rowHeight = 16;

// Draws a cell of the regions grid: header row in the fixed colour, text right-aligned 8
// pixels inside the cell and 2 below its top, the pressed region's row bold.
class RegionCellPainter final : public QStyledItemDelegate {
public:
    RegionCellPainter(QObject* parent, const QButtonGroup& group)
        : QStyledItemDelegate(parent), group_(group) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QPalette& palette = option.palette;
        painter->fillRect(option.rect, index.row() == 0 ? palette.button() : palette.base());
        QFont font = option.font;
        font.setBold(index.row() > 0 && index.row() == group_.checkedId());
        painter->setFont(font);
        painter->setPen(palette.text().color());
        const QRect text = option.rect.adjusted(0, 2, -8, 0);
        painter->drawText(text, Qt::AlignRight | Qt::AlignTop, index.data().toString());
    }

private:
    const QButtonGroup& group_;
};

QString degreesText(std::int32_t position) {
    return QString::fromStdString(formatFixed(position / 20.0, 2, shownDecimalSeparator()));
}

} // namespace

RegionsPanel::RegionsPanel(QWidget* panel5, QObject* parent) : QObject(parent), panel5_(panel5) {
    label16_ = new QLabel(tr("Regions of interest"), panel5);
    label16_->setObjectName("Label16");
    QFont bold = label16_->font();
    bold.setBold(true);
    bold.setPointSize(10);
    label16_->setFont(bold);
    label16_->adjustSize();

    rngbutton_ = new QPushButton(tr("Edit ROI"), panel5);
    rngbutton_->setObjectName("rngbutton");
    rngbutton_->setToolTip(tr("Define area of interest"));
    QFont buttonFont = rngbutton_->font();
    buttonFont.setBold(true);
    rngbutton_->setFont(buttonFont);
    rngbutton_->adjustSize();
    rngbutton_->move(4, 0);
    connect(rngbutton_, &QPushButton::clicked, this, &RegionsPanel::editRequested);

    group_ = new QButtonGroup(this);
    for (int i = 0; i <= 5; ++i) {
        auto* b = new SpeedButton(i == 0 ? "dall" : QString("d%1").arg(i), panel5);
        b->setText(i == 0 ? tr("All") : QString::number(i));
        b->setTag(i);
        b->setCheckable(true);
        b->setFixedSize(28, rowHeight);
        b->setEnabled(i == 0);
        group_->addButton(b, i);
        buttons_[i] = b;
    }
    buttons_[0]->setChecked(true);
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        aranges_->viewport()->update();
        emit selected(id);
    });

    aranges_ = new QTableWidget(6, 2, panel5);
    aranges_->setObjectName("aranges");
    aranges_->horizontalHeader()->hide();
    aranges_->verticalHeader()->hide();
    aranges_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    aranges_->setSelectionMode(QAbstractItemView::NoSelection);
    aranges_->setFocusPolicy(Qt::NoFocus);
    aranges_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    aranges_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    aranges_->setItemDelegate(new RegionCellPainter(aranges_, *group_));
    QFont small = aranges_->font();
    small.setPixelSize(10);
    aranges_->setFont(small);
    // The painter writes 8 pixels inside the cell's right edge; a font wider than the given
    // one widens the columns, so no caption runs under the buttons on the left.
    const QFontMetrics metrics(small);
    const int width = std::max({columnWidth, metrics.horizontalAdvance("Start angle") + 12,
                                metrics.horizontalAdvance("End angle") + 12,
                                metrics.horizontalAdvance("130.00") + 12});
    for (int r = 0; r < 6; ++r) {
        aranges_->setRowHeight(r, rowHeight);
        for (int c = 0; c < 2; ++c)
            aranges_->setItem(r, c, new QTableWidgetItem);
    }
    aranges_->item(0, 0)->setText(tr("Start angle"));
    aranges_->item(0, 1)->setText(tr("End angle"));
    // Wider still where a language's caption needs it.
    int tableWidth = 2 * aranges_->frameWidth();
    for (int c = 0; c < 2; ++c) {
        const int caption = aranges_->fontMetrics().horizontalAdvance(aranges_->item(0, c)->text());
        aranges_->setColumnWidth(c, std::max(width, caption + 12));
        tableWidth += aranges_->columnWidth(c);
    }
    aranges_->setFixedSize(tableWidth, 6 * rowHeight + 2 * aranges_->frameWidth());
    panel5->installEventFilter(this);
    layoutInside();
}

void RegionsPanel::fillFromRecord(const trecdata* record) {
    int count = 0;
    for (int row = 1; row <= 5; ++row) {
        QString start;
        QString end;
        if (record) {
            auto guard = record->lock();
            count = record->roiCount;
            if (row <= count) {
                start = degreesText(record->rois[row - 1].start);
                end = degreesText(record->rois[row - 1].end);
            }
        }
        aranges_->item(row, 0)->setText(start);
        aranges_->item(row, 1)->setText(end);
    }
    for (int i = 1; i <= 5; ++i)
        buttons_[i]->setEnabled(i <= count);
}

void RegionsPanel::pressByIndex(int index) {
    if (index < 0 || index > 5)
        return;
    buttons_[index]->setChecked(true);
    aranges_->viewport()->update();
}

int RegionsPanel::pressedIndex() const {
    return group_->checkedId();
}

void RegionsPanel::layoutInside() {
    SpeedButton* dall = buttons_[0];
    const int left = rngbutton_->width() + 2 * rngbutton_->x() + dall->width();
    const int top = panel5_->height() - aranges_->height() - 1;
    aranges_->move(left, top);
    for (int i = 0; i <= 5; ++i)
        buttons_[i]->move(left - buttons_[i]->width(), top + i * rowHeight + 1);
    label16_->move((aranges_->width() + dall->width() - label16_->width()) / 2 + dall->x(),
                   std::max(top - label16_->height() - 2, 0));
    rngbutton_->move(rngbutton_->x(), top + aranges_->height() - rngbutton_->height());
}

bool RegionsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel5_ && event->type() == QEvent::Resize)
        layoutInside();
    return QObject::eventFilter(watched, event);
}

} // namespace kavro
