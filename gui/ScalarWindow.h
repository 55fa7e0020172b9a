#pragma once

#include <QDialog>
#include <QString>

namespace kavro {

class Dialogs;
class OperatorPort;
class TRS;
class WaitingWindow;
struct Enablement;
struct SettingsImage;

// Placeholder of the scalar-mode window.
class ScalarWindow : public QDialog {
    Q_OBJECT
public:
    ScalarWindow(QWidget* parent, OperatorPort& port, Dialogs& dialogs);
    void setWaitingWindow(WaitingWindow& waiting);
    void appendResultRow(TRS& trs);
    void abortScalarWait();
    void showStoredSettings(const SettingsImage& image);
    void showLiveSettings(const SettingsImage& image);
    void applyEnablement(const Enablement& enablement);
    void showCurrentText(const QString& text);
    void setHvDown(bool down);
    void setHvText(const QString& text);
    QString hvText() const { return hvText_; }
signals:
    void hvTextChanged(const QString& text);

private:
    QString hvText_ = "0";
};

} // namespace kavro
