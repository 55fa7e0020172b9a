#include "scalar/WorkbookPackage.h"

#include "core/NumberText.h"
#include "core/ReplaceFile.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <zip.h>

namespace kavro {

namespace {

struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

std::optional<std::string> readEntry(zip_t* zip, const std::string& name) {
    zip_stat_t stat;
    if (zip_stat(zip, name.c_str(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    zip_file_t* file = zip_fopen(zip, name.c_str(), 0);
    if (!file)
        return std::nullopt;
    std::string bytes(stat.size, '\0');
    const zip_int64_t got = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (got < 0 || zip_uint64_t(got) != stat.size)
        return std::nullopt;
    return bytes;
}

bool replaceEntry(zip_t* zip, const std::string& name, const std::string& bytes) {
    // libzip reads the buffer when the archive is closed, so it gets a copy of its own.
    void* copy = std::malloc(bytes.size() ? bytes.size() : 1);
    if (!copy)
        return false;
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* source = zip_source_buffer(zip, copy, bytes.size(), 1);
    if (!source) {
        std::free(copy);
        return false;
    }
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    if (index < 0 || zip_file_replace(zip, zip_uint64_t(index), source, 0) != 0) {
        zip_source_free(source);
        return false;
    }
    return true;
}

constexpr unsigned parseOptions = pugi::parse_default | pugi::parse_declaration;
constexpr unsigned saveOptions = pugi::format_raw | pugi::format_no_declaration;

std::optional<pugi::xml_document> parseEntry(zip_t* zip, const std::string& name) {
    const auto bytes = readEntry(zip, name);
    if (!bytes)
        return std::nullopt;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes->data(), bytes->size(), parseOptions))
        return std::nullopt;
    return doc;
}

bool saveEntry(zip_t* zip, const std::string& name, const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", saveOptions, pugi::encoding_utf8);
    return replaceEntry(zip, name, out.str());
}

// Elements are matched by local name, whatever prefix the package gives the namespace.
const char* localName(const pugi::xml_node& node) {
    const char* name = node.name();
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

pugi::xml_node child(const pugi::xml_node& parent, const char* local) {
    for (pugi::xml_node n : parent.children())
        if (std::strcmp(localName(n), local) == 0)
            return n;
    return {};
}

// "x:" for an element named "x:row", "" for one without a prefix: new elements take
// their parent's.
std::string prefixOf(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    return std::string(name.substr(0, name.size() - std::strlen(localName(node))));
}

// The part of the first worksheet, "xl/worksheets/sheet1.xml".
std::optional<std::string> firstSheetPart(zip_t* zip) {
    const auto workbook = parseEntry(zip, "xl/workbook.xml");
    const auto rels = parseEntry(zip, "xl/_rels/workbook.xml.rels");
    if (!workbook || !rels)
        return std::nullopt;
    const pugi::xml_node sheet = child(child(workbook->document_element(), "sheets"), "sheet");
    std::string id;
    for (pugi::xml_attribute a : sheet.attributes())
        if (std::string_view(a.name()).ends_with(":id"))
            id = a.value();
    for (pugi::xml_node rel : rels->document_element().children()) {
        if (id.empty() || id != rel.attribute("Id").value())
            continue;
        const std::string target = rel.attribute("Target").value();
        return target.starts_with("/") ? target.substr(1) : "xl/" + target;
    }
    return std::nullopt;
}

int columnOf(std::string_view reference) {
    int column = 0;
    for (char ch : reference) {
        if (ch < 'A' || ch > 'Z')
            break;
        column = column * 26 + (ch - 'A' + 1);
    }
    return column;
}

pugi::xml_node rowNode(pugi::xml_node sheetData, int row) {
    pugi::xml_node before;
    for (pugi::xml_node r : sheetData.children()) {
        const int n = r.attribute("r").as_int();
        if (n == row)
            return r;
        if (n > row) {
            before = r;
            break;
        }
    }
    const std::string name = prefixOf(sheetData) + "row";
    pugi::xml_node r = before ? sheetData.insert_child_before(name.c_str(), before)
                              : sheetData.append_child(name.c_str());
    r.append_attribute("r") = row;
    return r;
}

void setCell(pugi::xml_node sheetData, const CellNumber& cell) {
    pugi::xml_node row = rowNode(sheetData, cell.row);
    const std::string reference = cellReference(cell.row, cell.column);
    const std::string prefix = prefixOf(row);
    pugi::xml_node c, before;
    for (pugi::xml_node n : row.children()) {
        const int column = columnOf(n.attribute("r").value());
        if (column == cell.column)
            c = n;
        if (column > cell.column) {
            before = n;
            break;
        }
    }
    if (!c) {
        c = before ? row.insert_child_before((prefix + "c").c_str(), before)
                   : row.append_child((prefix + "c").c_str());
        c.append_attribute("r") = reference.c_str();
    }
    c.remove_attribute("t");
    while (pugi::xml_node n = c.first_child())
        c.remove_child(n);
    c.append_child((prefix + "v").c_str()).text() = toFileText(cell.value).c_str();
}

// Formulas keep their text and lose the result the last program to save them computed.
void dropCachedResults(pugi::xml_node sheetData) {
    for (pugi::xml_node row : sheetData.children())
        for (pugi::xml_node c : row.children()) {
            if (!child(c, "f"))
                continue;
            if (pugi::xml_node v = child(c, "v"))
                c.remove_child(v);
            c.remove_attribute("t");
        }
}

// Elements that follow calcPr in a workbook, in the schema's order.
constexpr const char* afterCalcPr[] = {"oleSize",        "customWorkbookViews", "pivotCaches",
                                       "smartTagPr",     "smartTagTypes",       "webPublishing",
                                       "fileRecoveryPr", "webPublishObjects",   "extLst"};

bool askFullRecalculation(zip_t* zip) {
    auto workbook = parseEntry(zip, "xl/workbook.xml");
    if (!workbook)
        return false;
    pugi::xml_node root = workbook->document_element();
    pugi::xml_node calcPr = child(root, "calcPr");
    if (!calcPr) {
        const std::string prefix = prefixOf(root);
        pugi::xml_node before;
        for (const char* name : afterCalcPr)
            if (!before)
                before = child(root, name);
        calcPr = before ? root.insert_child_before((prefix + "calcPr").c_str(), before)
                        : root.append_child((prefix + "calcPr").c_str());
    }
    pugi::xml_attribute full = calcPr.attribute("fullCalcOnLoad");
    if (!full)
        full = calcPr.append_attribute("fullCalcOnLoad");
    full = "1";
    return saveEntry(zip, "xl/workbook.xml", *workbook);
}

std::string zipError(zip_t* zip) {
    return zip ? zip_strerror(zip) : "not a workbook";
}

} // namespace

std::string cellReference(int row, int column) {
    std::string letters;
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

FillOutcome fillWorkbookCopy(const std::string& source, const std::string& target,
                             const std::vector<CellNumber>& cells) {
    using Failure = FillOutcome::Failure;
    const TemporaryFile temporary = createTemporaryBeside(target);
    if (!temporary.outcome)
        return {Failure::Target, temporary.outcome.error};
    const auto fail = [&](const std::string& why, Failure failure = Failure::Source) {
        std::filesystem::remove(temporary.path);
        return FillOutcome{failure, (failure == Failure::Source ? source : target) + ": " + why};
    };
    std::error_code copyError;
    std::filesystem::copy_file(source, temporary.path,
                               std::filesystem::copy_options::overwrite_existing, copyError);
    if (copyError)
        return fail(copyError.message());

    int openError = 0;
    Zip zip(zip_open(temporary.path.c_str(), 0, &openError));
    if (!zip)
        return fail("not a workbook");
    const auto sheetPart = firstSheetPart(zip.get());
    if (!sheetPart)
        return fail("no worksheet found");

    const zip_int64_t entries = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const std::string name = zip_get_name(zip.get(), zip_uint64_t(i), 0);
        if (!name.starts_with("xl/worksheets/") || !name.ends_with(".xml"))
            continue;
        auto sheet = parseEntry(zip.get(), name);
        if (!sheet)
            return fail(name + " cannot be read");
        pugi::xml_node sheetData = child(sheet->document_element(), "sheetData");
        if (!sheetData)
            return fail(name + " has no cells");
        dropCachedResults(sheetData);
        if (name == *sheetPart)
            for (const CellNumber& cell : cells)
                setCell(sheetData, cell);
        if (!saveEntry(zip.get(), name, *sheet))
            return fail(zipError(zip.get()), Failure::Target);
    }
    if (!askFullRecalculation(zip.get()))
        return fail("xl/workbook.xml cannot be rewritten");
    if (zip_close(zip.get()) != 0)
        return fail(zipError(zip.get()), Failure::Target);
    zip.release();
    if (const FileOutcome renamed = renameOver(temporary); !renamed)
        return {Failure::Target, renamed.error};
    return {};
}

} // namespace kavro
