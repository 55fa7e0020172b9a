#pragma once

#include <span>
#include <string_view>

namespace kavro {

// One file of the shared page, built into the program so nothing is read from disk.
struct WebFile {
    std::string_view name; // as the page links it, relative to the page
    std::string_view type; // its Content-Type
    std::string_view body;
};

// The page (index.html first), its script and style, and Chart.js.
std::span<const WebFile> webFiles();

} // namespace kavro
