#include "Bench.h"

#include <algorithm>

namespace kavro::test {

Bench::Bench(ApparatusOptions options) : apparatus(std::move(options)) {
    apparatus.hostConnected(now);
}

void Bench::send(std::initializer_list<int> bytes) {
    std::vector<std::uint8_t> data;
    for (int b : bytes)
        data.push_back(static_cast<std::uint8_t>(b));
    send(data);
}

void Bench::send(const std::vector<std::uint8_t>& bytes) {
    apparatus.receive(bytes.data(), bytes.size(), now);
    collect();
}

void Bench::collect() {
    std::uint8_t buffer[256];
    while (std::size_t n = apparatus.takeOutput(buffer, sizeof buffer))
        collected_.insert(collected_.end(), buffer, buffer + n);
}

void Bench::wait(Millis ms) {
    now += ms;
    apparatus.advanceTo(now);
    collect();
}

void Bench::waitFor(std::uint8_t code, Millis limit) {
    const auto countOf = [&] {
        const auto all = splitReplies(collected_);
        return std::count_if(all.begin(), all.end(),
                             [&](const Reply& r) { return r.code == code; });
    };
    const Millis end = now + limit;
    const auto before = countOf();
    while (now < end && countOf() == before) {
        const auto next = apparatus.nextOutputAt();
        if (!next)
            return;
        now = std::max(now, std::min(*next, end));
        apparatus.advanceTo(now);
        collect();
    }
}

std::vector<std::uint8_t> Bench::bytes() {
    std::vector<std::uint8_t> out;
    out.swap(collected_);
    return out;
}

std::vector<Reply> Bench::replies() {
    auto all = splitReplies(bytes());
    std::erase_if(all, [](const Reply& r) { return r.code == 'c' || r.code == 'I'; });
    return all;
}

std::vector<int> positionsOf(const std::vector<Reply>& replies) {
    std::vector<int> positions;
    for (const Reply& r : replies)
        if (r.code == 'W')
            positions.push_back(static_cast<int>(r.value()));
    return positions;
}

} // namespace kavro::test
