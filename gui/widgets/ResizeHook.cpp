#include "gui/widgets/ResizeHook.h"

#include <QEvent>
#include <QWidget>

namespace kavro {

namespace {
class ResizeHook : public QObject {
public:
    ResizeHook(QWidget* widget, std::function<void()> rule)
        : QObject(widget), rule_(std::move(rule)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            rule_();
        return false;
    }

private:
    std::function<void()> rule_;
};
} // namespace

void onResize(QWidget* widget, std::function<void()> rule) {
    new ResizeHook(widget, std::move(rule));
}

} // namespace kavro
