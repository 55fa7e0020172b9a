#pragma once

#include "link/Protocol.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kavro::test {

// How many bytes a command starting with this byte takes, from the link's command table;
// 1 for a byte that starts no command.
inline std::size_t commandLength(std::uint8_t first) {
    if (first == resetCommand().front() || first == '!') // reset; the commit after an image
        return 1;
    for (const CommandSpec& spec : commandTable()) {
        if (!spec.sendsBytes() || spec.lead[0] != first)
            continue;
        switch (spec.parameter) {
        case CommandParameter::None:
            return spec.leadLength;
        case CommandParameter::Word:
            return spec.leadLength + 2u;
        case CommandParameter::Byte:
        case CommandParameter::StepMinus1:
            return spec.leadLength + 1u;
        case CommandParameter::Image:
            return spec.leadLength + std::size_t(imageSize);
        }
    }
    return 1;
}

// The bytes the host sent, cut into its commands.
inline std::vector<Bytes> commandsIn(const Bytes& sent) {
    std::vector<Bytes> out;
    for (std::size_t i = 0; i < sent.size();) {
        const std::size_t n = std::min(commandLength(sent[i]), sent.size() - i);
        out.emplace_back(sent.begin() + std::ptrdiff_t(i), sent.begin() + std::ptrdiff_t(i + n));
        i += n;
    }
    return out;
}

// True when the commands of `wanted` were sent one right after the other.
inline bool contains(const Bytes& sent, const Bytes& wanted) {
    const auto all = commandsIn(sent);
    const auto run = commandsIn(wanted);
    for (const Bytes& c : run)
        if (c.size() != commandLength(c[0]))
            ADD_FAILURE() << "looked for a command cut short: starts with " << int(c[0]);
    return std::search(all.begin(), all.end(), run.begin(), run.end()) != all.end();
}

inline long countOf(const Bytes& sent, const Bytes& command) {
    const auto all = commandsIn(sent);
    return long(std::count(all.begin(), all.end(), command));
}

} // namespace kavro::test
