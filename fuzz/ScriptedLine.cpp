#include "ScriptedLine.h"

#include <algorithm>

namespace kavro::fuzz {

namespace {
constexpr std::uint8_t firstAction = 0xC0;
} // namespace

Script parseScript(std::span<const std::uint8_t> data) {
    Script script;
    std::size_t at = 0;
    while (at < data.size()) {
        const std::uint8_t header = data[at++];
        ScriptStep step;
        if (header < firstAction) {
            const std::size_t length = std::min<std::size_t>((header & 0x3F) + 1, data.size() - at);
            step.bytes.assign(data.begin() + std::ptrdiff_t(at),
                              data.begin() + std::ptrdiff_t(at + length));
            at += length;
        } else {
            step.kind = ScriptStep::Kind::Action;
            step.action = std::uint8_t(header - firstAction);
            step.parameter = at < data.size() ? data[at++] : 0;
        }
        script.push_back(std::move(step));
    }
    return script;
}

const ScriptStep* ScriptedLine::takeAction() {
    if (next_ == script_.size() || script_[next_].kind != ScriptStep::Kind::Action)
        return nullptr;
    return &script_[next_++];
}

bool ScriptedLine::arrive() {
    if (next_ == script_.size() || script_[next_].kind != ScriptStep::Kind::Arrival)
        return false;
    const auto& bytes = script_[next_++].bytes;
    line_.insert(line_.end(), bytes.begin(), bytes.end());
    return true;
}

LinkStatus ScriptedLine::usable() const {
    if (!open_)
        return LinkStatus::InvalidHandle;
    return plugged_ ? LinkStatus::Ok : LinkStatus::IoError;
}

std::vector<LinkPort> ScriptedLine::list() {
    if (!plugged_)
        return {};
    return {{apparatusDescription, "FUZZ0001", "script", 0}};
}

LinkStatus ScriptedLine::open(const std::string& wanted, const LineConfig& line) {
    if (!plugged_ || wanted != apparatusDescription)
        return LinkStatus::DeviceNotFound;
    if (open_)
        return LinkStatus::DeviceNotOpened;
    open_ = true;
    readTimeout_ = line.readTimeoutMs;
    line_.clear();
    return LinkStatus::Ok;
}

LinkStatus ScriptedLine::close() {
    if (!open_)
        return LinkStatus::InvalidHandle;
    open_ = false;
    return LinkStatus::Ok;
}

LinkStatus ScriptedLine::configure(const LineConfig& line) {
    readTimeout_ = line.readTimeoutMs;
    return usable();
}

LinkStatus ScriptedLine::read(std::span<std::uint8_t> into, std::uint32_t& received) {
    received = 0;
    if (LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    while (received < into.size()) {
        if (line_.empty() && !arrive()) {
            clock_.sleepFor(readTimeout_); // the time-out runs out
            break;
        }
        const auto n = std::min<std::size_t>(into.size() - received, line_.size());
        std::copy_n(line_.begin(), n, into.begin() + received);
        line_.erase(line_.begin(), line_.begin() + std::ptrdiff_t(n));
        received += std::uint32_t(n);
    }
    return LinkStatus::Ok;
}

LinkStatus ScriptedLine::write(std::span<const std::uint8_t> bytes, std::uint32_t& written) {
    written = 0;
    if (LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    written = std::uint32_t(bytes.size());
    return LinkStatus::Ok;
}

LinkStatus ScriptedLine::flush(LinkBuffers which) {
    if (LinkStatus status = usable(); status != LinkStatus::Ok)
        return status;
    if (flushes(which, LinkBuffers::Input))
        line_.clear();
    return LinkStatus::Ok;
}

LinkStatus ScriptedLine::waitForData(Millis ms, std::uint32_t& waiting) {
    waiting = 0;
    const LinkStatus status = usable();
    if (status == LinkStatus::Ok) {
        if (line_.empty() && ms > 0 && arrive())
            clock_.sleepFor(1);
        waiting = std::uint32_t(line_.size());
    }
    if (waiting == 0)
        clock_.sleepFor(ms);
    return status;
}

} // namespace kavro::fuzz
