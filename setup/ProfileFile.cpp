#include "setup/ProfileFile.h"

#include "core/ReplaceFile.h"
#include "setup/SettingsPaths.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <mutex>
#include <span>
#include <variant>
#include <vector>

namespace kavro {

namespace {

namespace fs = std::filesystem;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// A value in matching quotes reads without them, as the profile functions read it.
std::string_view unquoted(std::string_view s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// The reader drops one pair of matching quotes: a value that has them of its own gets
// another pair, so that it reads back as written.
std::string writtenValue(std::string_view value) {
    const std::string_view text = trimmed(value);
    if (unquoted(text) != text)
        return "\"" + std::string(text) + "\"";
    return std::string(value);
}

bool sameName(std::string_view a, std::string_view b) {
    a = trimmed(a);
    b = trimmed(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// What one line of the file is; lines keep their own text (and any '\r') untouched.
struct LineKind {
    enum { other, section, key } kind = other;
    std::string_view name;
    std::size_t valueStart = 0; // for keys: where the value's text begins
};

LineKind classify(std::string_view line) {
    const std::string_view text = trimmed(line);
    if (text.empty() || text.front() == ';')
        return {};
    if (text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return {};
        return {LineKind::section, trimmed(text.substr(1, close - 1))};
    }
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return {};
    std::size_t valueStart = equals + 1;
    while (valueStart < line.size() && isBlank(line[valueStart]))
        ++valueStart;
    return {LineKind::key, trimmed(line.substr(0, equals)), valueStart};
}

struct Lines {
    std::vector<std::string> lines; // without '\n'
    std::string ending = "\n";      // the file's own line ending, for lines we add
};

// Far beyond any settings file; stops the reading of an endless source (a device, a pipe)
// before it takes all memory.
constexpr std::size_t largestProfile = 1 << 20;

// The lines, or why the file exists but cannot be read: writing then would lose its contents.
std::variant<Lines, std::string> readLines(const fs::path& path) {
    Lines result;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        const int error = errno;
        std::error_code ec;
        if (fs::exists(path, ec) || ec)
            return std::string(std::strerror(error));
        return result;
    }
    std::string text;
    std::array<char, 65536> chunk;
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        text.append(chunk.data(), std::size_t(in.gcount()));
        if (text.size() > largestProfile)
            return std::string("larger than 1 MiB, not a settings file");
    }
    if (in.bad())
        return std::string(std::strerror(errno));
    for (std::size_t start = 0; start < text.size();) {
        const auto end = std::min(text.find('\n', start), text.size());
        result.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (!result.lines.empty() && result.lines.front().ends_with('\r'))
        result.ending = "\r\n";
    // A last line without its ending gets the file's own when lines follow it.
    if (result.ending == "\r\n" && text.back() != '\n' && !result.lines.back().ends_with('\r'))
        result.lines.back() += '\r';
    return result;
}

// Index of the first line of the named section's header, or lines.size().
std::size_t findSection(const std::vector<std::string>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineKind kind = classify(lines[i]);
        if (kind.kind == LineKind::section && sameName(kind.name, section))
            return i;
    }
    return lines.size();
}

bool isSectionHeader(std::string_view line) {
    return classify(line).kind == LineKind::section;
}

bool fitsInALine(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace

std::string ProfileFile::readProblem() const {
    const auto file = readLines(path_);
    const auto* problem = std::get_if<std::string>(&file);
    return problem ? *problem : std::string();
}

std::optional<std::string> ProfileFile::readString(std::string_view section,
                                                   std::string_view key) const {
    const auto file = readLines(path_);
    if (!std::holds_alternative<Lines>(file))
        return std::nullopt;
    const auto& lines = std::get<Lines>(file).lines;
    for (std::size_t i = findSection(lines, section) + 1; i < lines.size(); ++i) {
        const LineKind kind = classify(lines[i]);
        if (kind.kind == LineKind::section)
            break;
        if (kind.kind == LineKind::key && sameName(kind.name, key))
            return std::string(
                unquoted(trimmed(std::string_view(lines[i]).substr(kind.valueStart))));
    }
    return std::nullopt;
}

int ProfileFile::readInt(std::string_view section, std::string_view key, int defaultValue) const {
    const auto value = readString(section, key);
    if (!value || value->empty())
        return defaultValue;
    // A value that does not start with a digit, a minus sign included, reads as 0. Wraps
    // like the 32-bit arithmetic of the original functions instead of overflowing.
    std::uint32_t n = 0;
    for (std::size_t pos = 0; pos < value->size() && (*value)[pos] >= '0' && (*value)[pos] <= '9';
         ++pos)
        n = n * 10 + static_cast<std::uint32_t>((*value)[pos] - '0');
    return static_cast<int>(n);
}

bool ProfileFile::writeString(std::string_view section, std::string_view key,
                              std::string_view value) {
    // Names that would not read back as themselves, or would change other lines.
    if (trimmed(section).empty() || section.find(']') != std::string_view::npos ||
        trimmed(key).empty() || key.find('=') != std::string_view::npos ||
        trimmed(key).front() == '[' || trimmed(key).front() == ';' || !fitsInALine(section) ||
        !fitsInALine(key) || !fitsInALine(value))
        return false;
    // The control thread and the window thread may write at the same moment; each write
    // reads the file afresh, so they must not interleave.
    static std::mutex writing;
    const std::lock_guard lock(writing);
    auto file = readLines(path_);
    if (!std::holds_alternative<Lines>(file))
        return false;
    auto& lines = std::get<Lines>(file).lines;
    const std::string& ending = std::get<Lines>(file).ending;
    const std::string carriage = ending == "\r\n" ? "\r" : "";
    const std::string text = writtenValue(value);
    const std::string keyLine = std::string(key) + "=" + text + carriage;

    const std::size_t header = findSection(lines, section);
    if (header == lines.size()) {
        if (!lines.empty() && !trimmed(lines.back()).empty())
            lines.push_back(carriage);
        lines.push_back("[" + std::string(section) + "]" + carriage);
        lines.push_back(keyLine);
    } else {
        std::size_t end = header + 1;
        while (end < lines.size() && !isSectionHeader(lines[end]))
            ++end;
        bool replaced = false;
        for (std::size_t i = header + 1; i < end && !replaced; ++i) {
            const LineKind kind = classify(lines[i]);
            if (kind.kind == LineKind::key && sameName(kind.name, key)) {
                const std::string ownCarriage = lines[i].ends_with('\r') ? "\r" : "";
                lines[i] = lines[i].substr(0, kind.valueStart) + text + ownCarriage;
                replaced = true;
            }
        }
        if (!replaced) {
            // After the section's last line that is not blank, before the gap to the next.
            std::size_t at = end;
            while (at > header + 1 && trimmed(lines[at - 1]).empty())
                --at;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), keyLine);
        }
    }
    std::string contents;
    for (const auto& line : lines)
        contents += line + "\n";
    if (!ensureFolderFor(path_))
        return false;
    return replaceFile(
               path_.string(),
               std::span(reinterpret_cast<const std::uint8_t*>(contents.data()), contents.size()))
        .ok();
}

bool ProfileFile::writeInt(std::string_view section, std::string_view key, int value) {
    return writeString(section, key, std::to_string(value));
}

} // namespace kavro
