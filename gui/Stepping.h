#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QLabel;

namespace kavro {

// A spin button's step on a display: the value moved by `step` and clamped at the end it
// moves towards. With `stopAtEnd` a value already standing at that end does not move at all
// (nullopt), so nothing is posted either.
std::optional<std::int64_t> stepDown(std::int64_t v, std::int64_t step, std::int64_t low,
                                     bool stopAtEnd);
std::optional<std::int64_t> stepUp(std::int64_t v, std::int64_t step, std::int64_t high,
                                   bool stopAtEnd);

// Stepped displays hold a number followed by one blank, with the user's decimal separator.
QString displayText(double v, int decimals, char decimalSeparator);
QString displayText(std::int64_t v);
// The number a display shows; 0 when it shows none.
double displayedNumber(const QLabel& display, char decimalSeparator);
// The number in hundredths (angles, "%.2f" displays), rounded to the nearest.
std::int64_t displayedHundredths(const QLabel& display, char decimalSeparator);
// An angle display stepped down (direction < 0) or up within the arm's limit positions,
// and shown again; a display already at that limit stays as it is.
void stepArmAngle(QLabel& display, char decimalSeparator, int direction, std::int64_t hundredths,
                  std::int32_t lowerPosition, std::int32_t upperPosition);

} // namespace kavro
