// The main window's list of scans and the shown record's comment.
#include "gui/ScanList.h"

#include "gui/EvaluationWindow.h"
#include "gui/widgets/Controls.h"
#include "plot/ShownText.h"
#include "scan/EntryText.h"
#include "scan/trecdata.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

namespace kavro {

// Entry 0 is created here with a provisional text, so the live scan has its row from the start and
// file scans begin at 1. The widgets get their x and sizes here; their y of 0 holds until place()
// is called.
ScanList::ScanList(QWidget* panel3, char decimalSeparator, QObject* parent)
    : QObject(parent), decimalSeparator_(decimalSeparator) {
    label4_ = label(panel3, "Label4", tr("View record"), 86, 0);
    lista_ = pickList(panel3, "lista", {tr("Live at 0.5 deg angular res.")}, 160, 0, 360);
    lista_->setToolTip(tr("Select record to display"));
    lista_->setEditable(false);
    label3_ = label(panel3, "Label3", tr("Comment"), 86, 0);
    comment_ = new QPlainTextEdit("comment", panel3);
    comment_->setObjectName("comment");
    comment_->setTabChangesFocus(true); // a tab typed here would be saved into the record
    comment_->setGeometry(160, 0, 360, 28);
    // The combo box emits activated only for the operator's own picks, so select() can set the
    // index without a chosen signal going out.
    connect(lista_, &QComboBox::activated, this, &ScanList::chosen);
    connect(comment_, &QPlainTextEdit::textChanged, this, [this] {
        if (!fillingComment_)
            emit commentEdited(comment_->toPlainText());
    });
}

// Defined here, where trecdata is a complete type, because destroying stored_ deletes the records
// and the header only declares the class.
ScanList::~ScanList() = default;

void ScanList::showLiveEntry(trecdata* live, const QString& text) {
    live_ = live;
    liveInList_ = true;
    lista_->setItemText(0, text);
}

void ScanList::setLiveText(const QString& text) {
    if (lista_->itemText(0) == text)
        return;
    lista_->setItemText(0, text);
    if (lista_->currentIndex() == 0)
        lista_->setCurrentIndex(0);
}

int ScanList::count() const {
    return lista_->count();
}

// The one place that changes current_. An operator's pick merely emits chosen, and current() keeps
// naming the earlier entry until select() is called.
void ScanList::select(int index) {
    current_ = index;
    lista_->setCurrentIndex(index);
}

// List indexes run one ahead of stored_: with two file scans, 1 and 2 give stored_[0] and
// stored_[1], and 3 gives nullptr.
trecdata* ScanList::record(int index) const {
    if (index == 0)
        return liveInList_ ? live_ : nullptr;
    if (index < 0 || index > int(stored_.size()))
        return nullptr;
    return stored_[std::size_t(index - 1)].get();
}

QString ScanList::entryText(int index) const {
    return lista_->itemText(index);
}

QString ScanList::storedText(const trecdata& record) const {
    auto guard = record.lock();
    const QString name = QFileInfo(QString::fromStdString(record.fileName)).fileName();
    // The namespace is spelled out because the member entryText would otherwise hide the free
    // function.
    return name + ": " +
           shownText(kavro::entryText("", record.angularStep, record.dwellTime, decimalSeparator_));
}

// The text is taken from the record before it is moved into stored_, since the pointer is empty
// afterwards.
int ScanList::add(std::unique_ptr<trecdata> record) {
    lista_->addItem(storedText(*record));
    stored_.push_back(std::move(record));
    return lista_->count() - 1;
}

// The index must be in 1..n; it is not checked. Row and record go together to keep list and
// stored_ in step, and later entries move down by one: after removing 2, the former 3 is 2.
std::unique_ptr<trecdata> ScanList::remove(int index) {
    auto removed = std::move(stored_[std::size_t(index - 1)]);
    stored_.erase(stored_.begin() + (index - 1));
    lista_->removeItem(index);
    return removed;
}

void ScanList::refreshText(int index) {
    if (const trecdata* stored = record(index); stored && index > 0)
        lista_->setItemText(index, storedText(*stored));
}

void ScanList::clearStored() {
    stored_.clear();
}

// Entries without a record are skipped, so positions in the result can differ from list indexes.
// The pointers are borrowed from this list and its live record.
std::vector<ScanEntry> ScanList::entries(const trecdata* shown) const {
    std::vector<ScanEntry> out;
    for (int i = 0; i < lista_->count(); ++i)
        if (trecdata* entry = record(i))
            out.push_back({lista_->itemText(i), entry, entry == shown});
    return out;
}

// Setting the text emits textChanged before setPlainText returns, so the flag has to be up around
// the call to keep commentEdited from firing.
void ScanList::showComment(const QString& text) {
    fillingComment_ = true;
    comment_->setPlainText(text);
    fillingComment_ = false;
}

QString ScanList::comment() const {
    return comment_->toPlainText();
}

void ScanList::setCommentEnabled(bool enabled) {
    comment_->setEnabled(enabled);
}

// Only the y positions change. With a list 24 high and listTop 100, the comment row lands at 126.
void ScanList::place(int listTop) {
    label4_->move(label4_->x(), listTop);
    lista_->move(lista_->x(), listTop);
    label3_->move(label3_->x(), listTop + lista_->height() + 2);
    comment_->move(comment_->x(), listTop + lista_->height() + 2);
}

} // namespace kavro
