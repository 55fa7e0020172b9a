#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QWidget;

namespace kavro {

class trecdata;
struct ScanEntry;

// The main window's list of scans ("View record"): entry 0 the live scan, entries 1..n the
// scans loaded from files, which it owns; the chosen entry, and the shown record's comment.
class ScanList : public QObject {
    Q_OBJECT
public:
    // Creates Label4, lista, Label3 and comment in Panel3.
    ScanList(QWidget* panel3, char decimalSeparator, QObject* parent);
    ~ScanList() override;

    // The live record as the main window knows it, and whether entry 0 shows it yet.
    void setLive(trecdata* live) { live_ = live; }
    void showLiveEntry(trecdata* live, const QString& text);
    void setLiveText(const QString& text);

    int count() const;
    int current() const { return current_; }
    void select(int index); // the chosen entry (no signal)
    // The record of an entry; nullptr for none or the live entry before its first scan.
    trecdata* record(int index) const;
    QString entryText(int index) const;
    // Adds a scan read from a file as the last entry and returns its index.
    int add(std::unique_ptr<trecdata> record);
    // Takes entry `index` (1..n) out; the record lives on in the returned pointer.
    std::unique_ptr<trecdata> remove(int index);
    // A stored entry's text again, after its record was saved under another name.
    void refreshText(int index);
    void clearStored();
    // The entries that hold a record, for the evaluation and share windows.
    std::vector<ScanEntry> entries(const trecdata* shown) const;

    // The comment box: the shown record's comment, filled without counting as an edit.
    void showComment(const QString& text);
    QString comment() const;
    void setCommentEnabled(bool enabled);
    // The list at `listTop`, the comment under it.
    void place(int listTop);

signals:
    void chosen(int index);                  // the operator picked an entry
    void commentEdited(const QString& text); // the operator typed in the comment

private:
    QString storedText(const trecdata& record) const;

    char decimalSeparator_;
    QLabel* label4_;
    QComboBox* lista_;
    QLabel* label3_;
    QPlainTextEdit* comment_;
    trecdata* live_ = nullptr;
    bool liveInList_ = false;
    std::vector<std::unique_ptr<trecdata>> stored_; // entries 1..n
    int current_ = 0;
    bool fillingComment_ = false;
};

} // namespace kavro
