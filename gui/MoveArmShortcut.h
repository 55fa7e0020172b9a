#pragma once

#include <QObject>
#include <functional>

namespace kavro {

// Left Control + M, application-wide: the left Control key is told from the right one by
// its native scan code, as X11 and Wayland report it (37 left, 105 right).
class MoveArmShortcut : public QObject {
    Q_OBJECT
public:
    static constexpr quint32 leftControlScanCode = 37;

    // `trigger` decides and acts; it returns whether the key press was taken.
    explicit MoveArmShortcut(std::function<bool()> trigger, QObject* parent = nullptr);
    ~MoveArmShortcut() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool()> trigger_;
    bool leftControlDown_ = false;
};

} // namespace kavro
