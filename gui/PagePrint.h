#pragma once

#include <QRect>
#include <functional>
#include <optional>
#include <string>

class QPainter;
class QPrinter;

namespace kavro {

// Prints one page as `printer` is set up. A printer gets it directly. PDF output is made in
// memory and written through replaceFile: QPrinter writes its file in place, so a full disk
// left a cut file where the old one was, a FIFO hung the program, and a write-protected file
// or another user's link was written through. `paint` draws the page into `printable`, the
// printable area in device pixels with its corner at the painter's origin.
// nullopt when printed; otherwise why not, which is empty when the printer did not start.
std::optional<std::string>
printPage(QPrinter& printer, const std::function<void(QPainter&, const QRect& printable)>& paint);

} // namespace kavro
