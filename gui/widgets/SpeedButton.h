#pragma once

#include <QToolButton>

namespace kavro {

// A speed button: a flat tool button with a tag. A toggle whose group "may be all up"
// releases on a click; where all-up is not allowed (the scan button while a scan starts)
// a click on the pressed button leaves it down.
class SpeedButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(bool allUpAllowed READ allUpAllowed WRITE setAllUpAllowed)

public:
    explicit SpeedButton(const QString& objectName, QWidget* parent = nullptr);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool allUpAllowed() const { return allUpAllowed_; }
    void setAllUpAllowed(bool allowed) { allUpAllowed_ = allowed; }

protected:
    void nextCheckState() override;

private:
    int tag_ = 0;
    bool allUpAllowed_ = true;
};

} // namespace kavro
