#include "gui/Stepping.h"

#include "core/NumberText.h"
#include "core/Rounding.h"

#include <QLabel>

namespace kavro {

std::optional<std::int64_t> stepDown(std::int64_t v, std::int64_t step, std::int64_t low,
                                     bool stopAtEnd) {
    if (stopAtEnd && v == low)
        return std::nullopt;
    return std::max(v - step, low);
}

std::optional<std::int64_t> stepUp(std::int64_t v, std::int64_t step, std::int64_t high,
                                   bool stopAtEnd) {
    if (stopAtEnd && v == high)
        return std::nullopt;
    return std::min(v + step, high);
}

QString displayText(double v, int decimals, char decimalSeparator) {
    return QString::fromStdString(formatFixed(v, decimals, decimalSeparator)) + ' ';
}

QString displayText(std::int64_t v) {
    return QString::number(v) + ' ';
}

double displayedNumber(const QLabel& display, char decimalSeparator) {
    return parseNumber(display.text().toStdString(), decimalSeparator).value_or(0.0);
}

std::int64_t displayedHundredths(const QLabel& display, char decimalSeparator) {
    return nint(displayedNumber(display, decimalSeparator) * 100);
}

void stepArmAngle(QLabel& display, char decimalSeparator, int direction, std::int64_t hundredths,
                  std::int32_t lowerPosition, std::int32_t upperPosition) {
    // Positions are 0.05 degree: five hundredths each.
    const std::int64_t v = displayedHundredths(display, decimalSeparator);
    const auto next = direction < 0 ? stepDown(v, hundredths, lowerPosition * 5, true)
                                    : stepUp(v, hundredths, upperPosition * 5, true);
    if (next)
        display.setText(displayText(*next / 100.0, 2, decimalSeparator));
}

} // namespace kavro
