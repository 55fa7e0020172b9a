/*
 * Reads a tab-separated scalar table back into a ScalarTable, or returns a message that starts
 * with the path. The bytes are gathered under a size limit, converted from Windows-1252 to UTF-8
 * and split into lines. The first non-blank line must match the table's own header, and each later
 * one becomes a row.
 */
#include "scalar/ScalarTableFile.h"

#include "core/Codepage.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace kavro {

namespace {

// Far beyond any table a class measures; stops the reading of a device or a pipe.
constexpr std::size_t largestTable = 4 << 20;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts(1);
    // Starting with one part makes n separators give n + 1 parts, so empty cells keep their
    // column: "a,,b" split at commas gives "a", "" and "b".
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace

std::variant<ScalarTable, std::string> readTableFromText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return path + ": " + std::strerror(errno);
    std::string text;
    std::array<char, 65536> chunk;
    // The last, short read sets the fail state yet still delivers bytes, which gcount reveals;
    // without that test the tail would be lost.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        text.append(chunk.data(), std::size_t(in.gcount()));
        if (text.size() > largestTable)
            return path + ": larger than 4 MiB, not a scalar table";
    }
    if (in.bad())
        return path + ": " + std::strerror(errno);

    ScalarTable table;
    const ScalarTable::Row& header = table.rows()[0];
    std::size_t lineNumber = 0;
    bool headerSeen = false;
    for (std::string line : split(cp1252ToUtf8(text), '\n')) {
        // Counted before blank lines are skipped, so the number in a message matches the file.
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::string> cells = split(line, '\t');
        if (!headerSeen) {
            if (cells.size() != ScalarTable::columns ||
                !std::equal(cells.begin(), cells.end(), header.begin()))
                return path + ": not a scalar table (its first line is not \"No.\tDHV\tRRS…\")";
            headerSeen = true;
            continue;
        }
        if (cells.size() != ScalarTable::columns)
            return path + ": line " + std::to_string(lineNumber) + " has " +
                   std::to_string(cells.size()) + " columns, not 8";
        ScalarTable::Row row;
        std::copy(cells.begin(), cells.end(), row.begin());
        row[1] += ' '; // the HV as the window shows it: volts followed by one blank
        // The No. read from the file is replaced by appendRow, so gaps in the numbering close up.
        table.appendRow(std::move(row));
    }
    if (!headerSeen)
        return path + ": empty, not a scalar table";
    return table;
}

} // namespace kavro
