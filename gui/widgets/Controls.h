#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace kavro {

class SpeedButton;

// The main window's kinds of control, each named and placed as given; widths grow where a
// language's caption or item needs more room.
QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y,
              int width = -1);
// A sunken, bold, right-aligned label that shows a stepped number.
QLabel* numberDisplay(QWidget* parent, const QString& name, const QString& text, int x, int y,
                      int width);
SpeedButton* speedButton(QWidget* parent, const QString& name, const QString& text,
                         const QString& hint, int x, int y, int width = 26, int height = 26);
SpeedButton* toggle(QWidget* parent, const QString& name, const QString& text, const QString& hint,
                    int x, int y, bool down = false);
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& text,
                        const QString& hint, int x, int width);
QComboBox* pickList(QWidget* parent, const QString& name, const QStringList& items, int x, int y,
                    int width);

} // namespace kavro
