#pragma once

#include "share/ShareSnapshot.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kavro {

// What the page shows at one publication, in JSON pieces, so what changed between two of
// them is found by comparing texts: the readings one by one, the rest part by part.
struct PageState {
    std::uint64_t version = 0;
    std::vector<std::string> angles, rates; // JSON numbers
    // (key, JSON value): the same keys in the same order in every state.
    std::vector<std::pair<std::string, std::string>> parts;
};

PageState pageState(const ShareSnapshot& snapshot, std::uint64_t version);

// One line of JSON (so it also travels as one server-sent event) with what `to` holds that
// `from` did not: "from", the index where the readings start to differ, the readings from
// there on, and the parts that changed. Without `from`, everything (scan.json). Keys never
// change with the language.
std::string pageChanges(const PageState* from, const PageState& to);

} // namespace kavro
