// The main window's kinds of control.
#include "gui/widgets/Controls.h"

#include "gui/widgets/SpeedButton.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyleOption>
#include <algorithm>

namespace kavro {

// A width above zero gives a box 18 pixels high; zero or less, such as the header's default of -1,
// fits the label to its text.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int width) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(x, y);
    if (width > 0)
        l->resize(width, 18);
    else
        l->adjustSize();
    return l;
}

QLabel* numberDisplay(QWidget* parent, const QString& name, const QString& text, int x, int y,
                      int width) {
    // label() sets a height of 18 or the text's own size; the resize below overrides both, so the
    // width must be a real one here.
    auto* l = label(parent, name, text, x, y, width);
    l->resize(width, 22);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    QFont font = l->font();
    font.setBold(true);
    font.setPointSize(10);
    l->setFont(font);
    return l;
}

SpeedButton* speedButton(QWidget* parent, const QString& name, const QString& text,
                         const QString& hint, int x, int y, int width, int height) {
    auto* b = new SpeedButton(name, parent);
    b->setText(text);
    b->setToolTip(hint);
    b->setGeometry(x, y, width, height);
    return b;
}

SpeedButton* toggle(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                    int x, int y, bool down) {
    auto* b = speedButton(parent, name, text, hint, x, y);
    // Must come before setChecked(), which Qt ignores on a button that is not checkable.
    b->setCheckable(true);
    b->setChecked(down);
    return b;
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint, int x, int width) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    // as given, or wider where a language's caption needs it (the bar places by widths)
    const int caption = b->fontMetrics().horizontalAdvance(text) + 12;
    // The 12 pixels are room around the text: a caption of 70 needs 82, so a given width of 75
    // becomes 82, while 90 stays 90.
    b->setGeometry(x, 6, std::max(width, caption), 26);
    return b;
}

QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items, int x, int y,
                    int width) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setGeometry(x, y, width, 22);
    // as given, or wider where an item needs it
    QStyleOptionComboBox option;
    // Copies the box's present size into the option, so the geometry has to be set first; the
    // style then tells how much of that width is left for text.
    option.initFrom(c);
    const int field =
        c->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, c)
            .width();
    int widest = 0;
    for (const QString& item : items)
        widest = std::max(widest, c->fontMetrics().horizontalAdvance(item));
    // Grows by the shortfall only: width 100 with a field of 80 and a widest item of 120 gives
    // 140; if the items fit, the width stays.
    c->resize(width + std::max(0, widest - field), 22);
    return c;
}
} // namespace kavro
