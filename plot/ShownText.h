#pragma once

#include <QString>
#include <string>

namespace kavro {

// A text made below the windows (the control thread's status, the scan list's entries, the
// evaluation's figures) in the windows' language. Those layers speak English only, for files,
// kavro-cli and JSON; the catalogue holds each such text with its numbers written %1, %2 ...,
// and the numbers of `english` take their places. A text the catalogue lacks stays as it is.
QString shownText(const std::string& english);
// The same for a text whose numbers the layers below write with a point whatever the
// language (a refusal's): its numbers take `decimalSeparator`.
QString shownText(const std::string& english, char decimalSeparator);

} // namespace kavro
