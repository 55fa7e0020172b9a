/*
 * Opens a zip archive read-only and pulls XML parts out of it for tests to inspect. Raw bytes come
 * from part(), xml() parses them, and cells() combines the shared string table with one sheet's
 * XML. The methods share a single libzip handle, which they use without checking it, so call
 * opened() before reading anything.
 */
#pragma once

#include <map>
#include <optional>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <zip.h>

namespace kavro::test {

// Reads an .xlsx package back the way a spreadsheet program would: its parts, and the
// cells of one worksheet with their formulas, cached values and shared strings resolved.
class XlsxReader {
public:
    struct Cell {
        std::string type;                 // the t attribute: "s", "str", "" for a number
        std::optional<std::string> value; // the <v> text, a shared string resolved
        std::optional<std::string> formula;
        // Text "42" stored as a shared string has type "s" and gives nullopt, although its value
        // would parse.
        std::optional<double> number() const {
            return value && type.empty() ? std::optional<double>(std::stod(*value)) : std::nullopt;
        }
    };

    explicit XlsxReader(const std::string& path) {
        int error = 0;
        // On failure zip_open returns null, which opened() reports; the error code is dropped.
        zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
    }
    ~XlsxReader() {
        if (zip_)
            zip_discard(zip_);
    }
    // The destructor discards the handle, so a copy would release it twice.
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    bool opened() const { return zip_ != nullptr; }

    std::set<std::string> parts() const {
        std::set<std::string> out;
        for (zip_int64_t i = 0; i < zip_get_num_entries(zip_, 0); ++i)
            out.insert(zip_get_name(zip_, zip_uint64_t(i), 0));
        return out;
    }

    // Gives nullopt when the entry is absent, cannot be opened or yields fewer bytes than its
    // recorded size.
    std::optional<std::string> part(const std::string& name) const {
        zip_stat_t stat;
        if (zip_stat(zip_, name.c_str(), 0, &stat) != 0)
            return std::nullopt;
        zip_file_t* file = zip_fopen(zip_, name.c_str(), 0);
        if (!file)
            return std::nullopt;
        std::string bytes(stat.size, '\0');
        const auto got = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        if (got != zip_int64_t(stat.size))
            return std::nullopt;
        return bytes;
    }

    // A part that can't be read gives an empty document, on which child lookups find nothing and
    // loops run zero times.
    pugi::xml_document xml(const std::string& name) const {
        pugi::xml_document doc;
        if (const auto bytes = part(name))
            doc.load_buffer(bytes->data(), bytes->size());
        return doc;
    }

    // Cells by reference ("D12") of a worksheet part.
    std::map<std::string, Cell> cells(const std::string& sheetPart) const {
        std::vector<std::string> shared;
        // Held in a local because pugixml nodes point into their document and must not outlive it.
        const auto strings = xml("xl/sharedStrings.xml");
        for (pugi::xml_node si : strings.child("sst").children("si")) {
            std::string text;
            // Formatted text is split into runs, so "Net " and "total" in separate t elements join
            // as "Net total".
            for (pugi::xpath_node t : si.select_nodes(".//t"))
                text += t.node().text().get();
            // Empty strings are pushed too, since cells refer to entries by zero-based position.
            shared.push_back(text);
        }
        std::map<std::string, Cell> out;
        const auto sheet = xml(sheetPart);
        for (pugi::xml_node row : sheet.child("worksheet").child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c")) {
                Cell cell;
                cell.type = c.attribute("t").value();
                // Without a v element the value stays nullopt; an index past the table makes at()
                // throw.
                if (pugi::xml_node v = c.child("v"))
                    cell.value = cell.type == "s" ? shared.at(v.text().as_uint()) : v.text().get();
                if (pugi::xml_node f = c.child("f"))
                    cell.formula = f.text().get();
                // If a reference occurs twice, the later cell wins.
                out[c.attribute("r").value()] = cell;
            }
        return out;
    }

private:
    zip_t* zip_ = nullptr;
};

} // namespace kavro::test
