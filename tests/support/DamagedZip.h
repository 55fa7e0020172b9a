#pragma once

#include "support/TempDir.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <zip.h>

// Damaged copies of a zip package (an .xlsx workbook), made the way a broken disk, a bad
// download or a hostile hand would make them: entries edited, removed or renamed through
// libzip, or bytes of the archive itself changed where libzip would never put them.
namespace kavro::test {

// Copies `from` to `to` and edits the copy through libzip.
inline void editZip(const std::string& from, const std::string& to,
                    const std::function<void(zip_t*)>& edit) {
    writeBytes(to, readBytes(from));
    int error = 0;
    zip_t* zip = zip_open(to.c_str(), 0, &error);
    ASSERT_TRUE(zip) << to;
    edit(zip);
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

// Replaces (or adds) an entry's text.
inline void putEntry(zip_t* zip, const std::string& name, const std::string& text) {
    void* copy = std::malloc(text.size());
    std::memcpy(copy, text.data(), text.size());
    zip_source_t* source = zip_source_buffer(zip, copy, text.size(), 1);
    ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0) << name;
}

inline zip_uint64_t entryIndex(zip_t* zip, const std::string& name) {
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    EXPECT_GE(index, 0) << name;
    return zip_uint64_t(index);
}

// The raw archive: where an entry's central directory record and its data lie.
class RawZip {
public:
    explicit RawZip(const std::string& path) : path_(path), bytes_(readBytes(path)) {
        for (std::size_t at = bytes_.size() - 22;; --at)
            if (u32(at) == 0x06054b50) {
                endRecord_ = at;
                break;
            }
    }

    // Offset of the entry's central directory record.
    std::size_t centralRecord(const std::string& name) const {
        std::size_t at = u32(endRecord_ + 16);
        for (unsigned n = 0; n < u16(endRecord_ + 10); ++n) {
            const std::size_t nameLength = u16(at + 28);
            if (std::string(bytes_.begin() + at + 46, bytes_.begin() + at + 46 + nameLength) ==
                name)
                return at;
            at += 46 + nameLength + u16(at + 30) + u16(at + 32);
        }
        ADD_FAILURE() << name << " not in " << path_;
        return 0;
    }

    // Flips every bit of the byte in the middle of the entry's stored data.
    void flipDataByte(const std::string& name) {
        const std::size_t central = centralRecord(name);
        const std::size_t local = u32(central + 42);
        const std::size_t data = local + 30 + u16(local + 26) + u16(local + 28);
        bytes_[data + u32(central + 20) / 2] ^= 0xFF;
    }

    // Makes the central directory declare `size` uncompressed bytes for the entry, in a
    // Zip64 extra field, as a hostile archive may.
    void declareSize(const std::string& name, std::uint64_t size) {
        const std::size_t central = centralRecord(name);
        const std::size_t extraAt = central + 46 + u16(central + 28) + u16(central + 30);
        setU32(central + 24, 0xFFFFFFFF);
        setU16(central + 30, std::uint16_t(u16(central + 30) + 12));
        std::vector<std::uint8_t> extra{0x01, 0x00, 8, 0};
        for (int i = 0; i < 8; ++i)
            extra.push_back(std::uint8_t(size >> (8 * i)));
        bytes_.insert(bytes_.begin() + std::ptrdiff_t(extraAt), extra.begin(), extra.end());
        endRecord_ += extra.size();
        setU32(endRecord_ + 12, u32(endRecord_ + 12) + std::uint32_t(extra.size()));
    }

    void save() const { writeBytes(path_, bytes_); }

private:
    std::uint32_t u32(std::size_t at) const {
        return std::uint32_t(bytes_[at]) | std::uint32_t(bytes_[at + 1]) << 8 |
               std::uint32_t(bytes_[at + 2]) << 16 | std::uint32_t(bytes_[at + 3]) << 24;
    }
    std::uint16_t u16(std::size_t at) const {
        return std::uint16_t(bytes_[at] | bytes_[at + 1] << 8);
    }
    void setU32(std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_[at + i] = std::uint8_t(v >> (8 * i));
    }
    void setU16(std::size_t at, std::uint16_t v) {
        bytes_[at] = std::uint8_t(v);
        bytes_[at + 1] = std::uint8_t(v >> 8);
    }

    std::string path_;
    std::vector<std::uint8_t> bytes_;
    std::size_t endRecord_ = 0;
};

} // namespace kavro::test
