#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

namespace kavro {

// Little-endian reads from a byte span; every read past the end fails instead of reading
// beyond the data, and the reader remembers that it failed.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::span<const std::uint8_t> take(std::size_t n) {
        if (failed_ || n > remaining()) {
            failed_ = true;
            return {};
        }
        auto part = bytes_.subspan(pos_, n);
        pos_ += n;
        return part;
    }
    std::uint8_t u8() {
        auto b = take(1);
        return b.empty() ? 0 : b[0];
    }
    std::int16_t i16() { return static_cast<std::int16_t>(unsignedLe(2)); }
    std::int32_t i32() { return static_cast<std::int32_t>(unsignedLe(4)); }
    void copyTo(void* out, std::size_t n) {
        auto b = take(n);
        if (!b.empty())
            std::memcpy(out, b.data(), n);
    }

    std::size_t remaining() const { return bytes_.size() - pos_; }
    bool failed() const { return failed_; }

private:
    std::uint32_t unsignedLe(std::size_t n) {
        auto b = take(n);
        std::uint32_t v = 0;
        for (std::size_t i = b.size(); i-- > 0;)
            v = (v << 8) | b[i];
        return v;
    }

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool failed_ = false;
};

// Little-endian appends to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    void u8(std::uint8_t v) { out_.push_back(v); }
    void i16(std::int16_t v) { unsignedLe(static_cast<std::uint16_t>(v), 2); }
    void i32(std::int32_t v) { unsignedLe(static_cast<std::uint32_t>(v), 4); }
    void bytes(const void* data, std::size_t n) {
        auto p = static_cast<const std::uint8_t*>(data);
        out_.insert(out_.end(), p, p + n);
    }

private:
    void unsignedLe(std::uint32_t v, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t>& out_;
};

} // namespace kavro
