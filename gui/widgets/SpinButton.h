#pragma once

#include <QToolButton>
#include <QWidget>

namespace kavro {

// A spin button: a pair of arrows under the button's given name, with the two children
// "up" and "down" that tests and the window click, and a tag giving the step.
class SpinButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)

public:
    SpinButton(const QString& objectName, int tag, QWidget* parent = nullptr);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void upClicked();
    void downClicked();

private:
    int tag_;
    QToolButton* up_;
    QToolButton* down_;
};

} // namespace kavro
