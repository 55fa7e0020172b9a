// Every window at its default and its smallest size: no caption cut short, none running
// into its neighbour, no grid caption wider than its column.
#include "GuiTest.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>

namespace kavro::test {
namespace {

using Layout = GuiTest;

bool isControl(const QWidget* w) {
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QLineEdit*>(w);
}

// Faults in one window as it stands: captions narrower than their text, captions overlapping
// a sibling control, grid captions wider than their column.
QStringList textFaults(QWidget* window) {
    QStringList faults;
    const auto name = [](const QWidget* w) {
        return w->objectName().isEmpty() ? QString(w->metaObject()->className()) : w->objectName();
    };
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().isEmpty() || label->wordWrap() ||
            label->text().contains('\n'))
            continue;
        QString shown = label->text(); // as drawn: a mnemonic's '&' only underlines
        if (label->buddy())
            shown.remove('&');
        const int needed = label->fontMetrics().horizontalAdvance(shown) + 2 * label->frameWidth() +
                           2 * label->margin();
        if (label->width() < needed)
            faults << QString("%1 \"%2\" cut: %3 < %4")
                          .arg(name(label), label->text())
                          .arg(label->width())
                          .arg(needed);
        if (!window->rect().contains(QRect(label->mapTo(window, QPoint(0, 0)), label->size())))
            faults << QString("%1 \"%2\" runs off the window").arg(name(label), shown);
        // The text's own extent, where the label's alignment puts it.
        QRect text = label->geometry();
        if (label->alignment() & Qt::AlignRight)
            text.setLeft(text.right() - needed);
        else
            text.setWidth(needed);
        for (QObject* object : label->parentWidget()->children()) {
            auto* other = qobject_cast<QWidget*>(object);
            if (!other || other == label || !other->isVisibleTo(window) || !isControl(other))
                continue;
            if (text.intersects(other->geometry()))
                faults << QString("%1 \"%2\" runs into %3")
                              .arg(name(label), label->text(), name(other));
        }
    }
    for (QTableWidget* table : window->findChildren<QTableWidget*>()) {
        if (table->isVisibleTo(window) &&
            !window->rect().contains(QRect(table->mapTo(window, QPoint(0, 0)), table->size())))
            faults << QString("%1 runs off the window").arg(name(table));
        for (int c = 0; table->rowCount() > 0 && c < table->columnCount(); ++c)
            if (QTableWidgetItem* item = table->item(0, c);
                item &&
                table->fontMetrics().horizontalAdvance(item->text()) + 6 > table->columnWidth(c))
                faults
                    << QString("%1 column %2 \"%3\" cut").arg(name(table)).arg(c).arg(item->text());
    }
    return faults;
}

TEST_F(Layout, NoCaptionIsCutOrOverlapsAtTheDefaultOrTheSmallestSize) {
    startConnected();
    for (const char* form :
         {"TForm1", "TForm4", "TForm11", "TForm12", "TForm13", "EvaluationWindow"}) {
        QWidget* w = window(form);
        ASSERT_NE(w, nullptr) << form;
        const QSize normal = w->size();
        w->show();
        for (const QSize size : {normal, w->minimumSizeHint().expandedTo(w->minimumSize())}) {
            w->resize(size);
            settle(100);
            EXPECT_EQ(textFaults(w), QStringList())
                << form << " at " << size.width() << "x" << size.height();
        }
        w->resize(normal);
        if (w != main())
            w->hide();
    }
    // The regions panel's captions are painted into the grid: their extent must fit the
    // column, or "Start angle" runs under the "All" button.
    auto* aranges = control<QTableWidget>("aranges");
    const QFontMetrics small(aranges->font());
    for (int c = 0; c < 2; ++c)
        EXPECT_LE(small.horizontalAdvance(aranges->item(0, c)->text()) + 8,
                  aranges->columnWidth(c));
}

} // namespace
} // namespace kavro::test
