#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kavro {

// An INI settings file read and written one key at a time, as the Windows private-profile
// functions do: section and key names match without regard to ASCII letter case, and
// nothing of the file is kept in memory between calls.
class ProfileFile {
public:
    explicit ProfileFile(std::filesystem::path path) : path_(std::move(path)) {}

    const std::filesystem::path& path() const { return path_; }

    // Why the file exists but cannot be read (it is too large, a folder, not readable);
    // empty when it can be read or is missing.
    std::string readProblem() const;
    // The value's text without surrounding blanks and matching quotes; nullopt when the file, the
    // section or the key is missing or the file cannot be read.
    std::optional<std::string> readString(std::string_view section, std::string_view key) const;
    // The decimal number at the start of the value (a value that does not start with a
    // digit reads as 0); defaultValue when the value is missing or empty.
    int readInt(std::string_view section, std::string_view key, int defaultValue) const;

    // Replaces the key's value where it stands, or adds the key (and its section, and the
    // file with its folder) when missing; every other line stays as it was. The file is
    // replaced as a whole by renaming a finished copy, so a failed write leaves the old
    // file. Returns false when nothing was written: the file could not be read or
    // replaced, or a name or the value would not survive in an INI line (a line break,
    // ']' in a section, '=' in a key). A value in quotes of its own is written in one more
    // pair, so readString gives back the value without its surrounding blanks.
    bool writeString(std::string_view section, std::string_view key, std::string_view value);
    bool writeInt(std::string_view section, std::string_view key, int value);

private:
    std::filesystem::path path_;
};

} // namespace kavro
