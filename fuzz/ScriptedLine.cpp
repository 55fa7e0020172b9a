#include "ScriptedLine.h"

#include <algorithm>

namespace kavro::fuzz {

namespace {
constexpr const char* description = "MQ417";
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
        return FT_INVALID_HANDLE;
    return plugged_ ? FT_OK : FT_IO_ERROR;
}

LinkStatus ScriptedLine::listDevices(std::vector<LinkDevice>& out) {
    out.clear();
    if (plugged_)
        out.push_back({description, "FUZZ0001", "script", 0});
    return FT_OK;
}

LinkStatus ScriptedLine::openByDescription(const std::string& wanted) {
    if (!plugged_ || wanted != description)
        return FT_DEVICE_NOT_FOUND;
    if (open_)
        return FT_DEVICE_NOT_OPENED;
    open_ = true;
    line_.clear();
    return FT_OK;
}

LinkStatus ScriptedLine::close() {
    if (!open_)
        return FT_INVALID_HANDLE;
    open_ = false;
    return FT_OK;
}

LinkStatus ScriptedLine::setTimeouts(std::uint32_t readMs, std::uint32_t) {
    readTimeout_ = readMs;
    return usable();
}

LinkStatus ScriptedLine::read(std::uint8_t* buffer, std::uint32_t count, std::uint32_t& received) {
    received = 0;
    if (LinkStatus status = usable(); status != FT_OK)
        return status;
    while (received < count) {
        if (line_.empty() && !arrive()) {
            clock_.sleepFor(readTimeout_); // the time-out runs out
            break;
        }
        const auto n = std::min<std::size_t>(count - received, line_.size());
        std::copy_n(line_.begin(), n, buffer + received);
        line_.erase(line_.begin(), line_.begin() + std::ptrdiff_t(n));
        received += std::uint32_t(n);
    }
    return FT_OK;
}

LinkStatus ScriptedLine::write(const std::uint8_t*, std::uint32_t count, std::uint32_t& written) {
    written = 0;
    if (LinkStatus status = usable(); status != FT_OK)
        return status;
    written = count;
    return FT_OK;
}

LinkStatus ScriptedLine::queueStatus(std::uint32_t& bytesWaiting) {
    bytesWaiting = 0;
    if (LinkStatus status = usable(); status != FT_OK)
        return status;
    bytesWaiting = std::uint32_t(line_.size());
    return FT_OK;
}

LinkStatus ScriptedLine::purge(std::uint32_t mask) {
    if (LinkStatus status = usable(); status != FT_OK)
        return status;
    if (mask & PURGE_RX)
        line_.clear();
    return FT_OK;
}

bool ScriptedLine::waitForData(Millis ms) {
    if (usable() == FT_OK) {
        if (!line_.empty())
            return true;
        if (arrive()) {
            clock_.sleepFor(1);
            return true;
        }
    }
    clock_.sleepFor(ms);
    return false;
}

} // namespace kavro::fuzz
