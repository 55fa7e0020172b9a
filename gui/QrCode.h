#pragma once

#include <QImage>
#include <QString>

namespace kavro {

// The text as a QR code (libqrencode, error correction M), one pixel a module with the
// four-module quiet zone; a null image when it does not fit a QR code.
QImage qrCodeImage(const QString& text);

} // namespace kavro
