#include "scalar/WorkbookPackage.h"

#include "core/NumberText.h"
#include "core/ReplaceFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace kavro {

namespace {

struct ZipCloser {
    void operator()(zip_t* zip) const { zip_discard(zip); }
};
using Zip = std::unique_ptr<zip_t, ZipCloser>;

struct ZipFileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

// Reads entry `index` through to its end, where libzip checks its CRC, into `bytes` unless
// that is null; empty when the entry is whole, else what is wrong with it. The declared size
// is only believed up to largestWorkbookPart.
std::string readEntryAt(zip_t* zip, zip_uint64_t index, std::string* bytes) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, index, 0, &stat) != 0)
        return std::string("entry ") + std::to_string(index) + ": " + zip_strerror(zip);
    const std::string name =
        (stat.valid & ZIP_STAT_NAME) && stat.name ? stat.name : "entry " + std::to_string(index);
    if (!(stat.valid & ZIP_STAT_SIZE))
        return name + " has no size";
    if (stat.size > largestWorkbookPart)
        return name + " declares " + std::to_string(stat.size) +
               " bytes, more than a workbook part may hold (" +
               std::to_string(largestWorkbookPart >> 20) + " MB)";
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(zip, index, 0));
    if (!file)
        return name + " cannot be opened: " + zip_strerror(zip);
    if (bytes)
        bytes->clear();
    std::array<char, 65536> chunk;
    zip_uint64_t total = 0;
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
        if (got < 0)
            return name + " is damaged: " + zip_file_strerror(file.get());
        if (got == 0)
            break;
        total += zip_uint64_t(got);
        if (total > stat.size)
            return name + " is damaged: it holds more than it declares";
        if (bytes)
            bytes->append(chunk.data(), std::size_t(got));
    }
    if (total != stat.size)
        return name + " is damaged: it holds less than it declares";
    return {};
}

std::optional<std::string> readEntry(zip_t* zip, const std::string& name, std::string& problem) {
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    if (index < 0) {
        problem = name + " is missing";
        return std::nullopt;
    }
    std::string bytes;
    problem = readEntryAt(zip, zip_uint64_t(index), &bytes);
    if (!problem.empty())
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

std::optional<pugi::xml_document> parseEntry(zip_t* zip, const std::string& name,
                                             std::string& problem) {
    const auto bytes = readEntry(zip, name, problem);
    if (!bytes)
        return std::nullopt;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes->data(), bytes->size(), parseOptions)) {
        problem = name + " is not well-formed XML";
        return std::nullopt;
    }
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

// A relationship's target, relative to the folder xl/, as a part name; nullopt when it
// climbs out of the package.
std::optional<std::string> partOfTarget(const std::string& target) {
    std::vector<std::string> segments;
    if (!target.starts_with("/"))
        segments.push_back("xl");
    std::size_t start = 0;
    while (start <= target.size()) {
        const std::size_t end = std::min(target.find('/', start), target.size());
        const std::string segment = target.substr(start, end - start);
        if (segment == "..") {
            if (segments.empty())
                return std::nullopt;
            segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string part;
    for (const auto& segment : segments)
        part += (part.empty() ? "" : "/") + segment;
    return part;
}

// The part of the first sheet the workbook lists, "xl/worksheets/sheet1.xml", found among
// the entries; nullopt with the reason when it cannot be.
std::optional<std::string> firstSheetPart(zip_t* zip, std::string& problem) {
    const auto workbook = parseEntry(zip, "xl/workbook.xml", problem);
    if (!workbook)
        return std::nullopt;
    const auto rels = parseEntry(zip, "xl/_rels/workbook.xml.rels", problem);
    if (!rels)
        return std::nullopt;
    const pugi::xml_node sheet = child(child(workbook->document_element(), "sheets"), "sheet");
    if (!sheet) {
        problem = "xl/workbook.xml lists no sheet";
        return std::nullopt;
    }
    std::string id;
    for (pugi::xml_attribute a : sheet.attributes())
        if (std::string_view(a.name()).ends_with(":id"))
            id = a.value();
    for (pugi::xml_node rel : rels->document_element().children()) {
        if (id.empty() || id != rel.attribute("Id").value())
            continue;
        const std::string target = rel.attribute("Target").value();
        const auto part = partOfTarget(target);
        if (!part || std::string_view(rel.attribute("TargetMode").value()) == "External") {
            problem = "the first sheet lies outside the workbook (" + target + ")";
            return std::nullopt;
        }
        if (zip_name_locate(zip, part->c_str(), 0) < 0) {
            problem = "the first sheet's part " + *part + " is missing";
            return std::nullopt;
        }
        return part;
    }
    problem =
        "the first sheet's relationship \"" + id + "\" is missing from xl/_rels/workbook.xml.rels";
    return std::nullopt;
}

// Every entry read through with its CRC checked, and the first sheet found and a worksheet:
// a package that passes can be filled and copied without passing on damage.
std::optional<std::string> checkedFirstSheet(zip_t* zip, std::string& problem) {
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        problem = readEntryAt(zip, zip_uint64_t(i), nullptr);
        if (!problem.empty())
            return std::nullopt;
    }
    const auto part = firstSheetPart(zip, problem);
    if (!part)
        return std::nullopt;
    const auto sheet = parseEntry(zip, *part, problem);
    if (!sheet)
        return std::nullopt;
    const pugi::xml_node root = sheet->document_element();
    if (std::strcmp(localName(root), "worksheet") != 0 || !child(root, "sheetData")) {
        problem = "the first sheet " + *part + " is not a worksheet";
        return std::nullopt;
    }
    return part;
}

// What is in the template's place when it is no plain file, for a message.
std::string notAPlainFile(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::strerror(errno);
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return "is a folder, not a workbook";
    if (S_ISFIFO(info.st_mode))
        return "is a FIFO (named pipe), not a workbook";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "is a device, not a workbook";
    return "is not a plain file";
}

// The last column a workbook may have is XFD; longer references all read as the one after.
constexpr int lastSheetColumn = 16384;

int columnOf(std::string_view reference) {
    int column = 0;
    for (char ch : reference) {
        if (ch < 'A' || ch > 'Z')
            break;
        column = std::min(column * 26 + (ch - 'A' + 1), lastSheetColumn + 1);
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
    std::string problem;
    auto workbook = parseEntry(zip, "xl/workbook.xml", problem);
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

std::string workbookTemplateProblem(const std::string& source) {
    if (const std::string what = notAPlainFile(source); !what.empty())
        return source + ": " + what;
    try {
        int openError = 0;
        const Zip zip(zip_open(source.c_str(), ZIP_RDONLY, &openError));
        if (!zip)
            return source + ": not a workbook";
        std::string problem;
        if (!checkedFirstSheet(zip.get(), problem))
            return source + ": " + problem;
        return {};
    } catch (const std::bad_alloc&) {
        return source + ": not enough memory to read the workbook";
    }
}

namespace {

struct SourceFreer {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using ZipSource = std::unique_ptr<zip_source_t, SourceFreer>;

// The whole file, or why it cannot be read.
std::optional<std::vector<char>> readWhole(const std::string& path, std::string& problem) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    return bytes;
}

// The package's bytes as libzip left them in `buffer` after closing the archive.
std::optional<std::vector<std::uint8_t>> bufferBytes(zip_source_t* buffer) {
    if (zip_source_open(buffer) != 0)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> chunk;
    zip_int64_t got;
    while ((got = zip_source_read(buffer, chunk.data(), chunk.size())) > 0)
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    zip_source_close(buffer);
    if (got < 0)
        return std::nullopt;
    return bytes;
}

// The fill itself, in memory: the filled package's bytes go to `filled`, to be written by
// the caller, so a failed write is never blamed on the template.
FillOutcome fillCopy(const std::string& source, const std::vector<CellNumber>& cells,
                     std::vector<std::uint8_t>& filled) {
    using Failure = FillOutcome::Failure;
    const auto fail = [&](const std::string& why) {
        return FillOutcome{Failure::Source, source + ": " + why};
    };
    std::string problem;
    const auto original = readWhole(source, problem);
    if (!original)
        return fail(problem);
    if (original->size() > largestWorkbookPart)
        return fail("larger than a workbook may be");
    zip_error_t error;
    zip_error_init(&error);
    ZipSource buffer(zip_source_buffer_create(original->data(), original->size(), 0, &error));
    zip_error_fini(&error);
    if (!buffer)
        return fail("not enough memory to fill the workbook");
    Zip zip(zip_open_from_source(buffer.get(), 0, nullptr));
    if (!zip)
        return fail("not a workbook");
    zip_source_keep(buffer.get()); // the archive's reference goes when it is closed
    const auto sheetPart = checkedFirstSheet(zip.get(), problem);
    if (!sheetPart)
        return fail(problem);
    std::vector<std::string> sheets{*sheetPart};
    const zip_int64_t entries = zip_get_num_entries(zip.get(), 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(zip.get(), zip_uint64_t(i), 0);
        if (name && std::string_view(name).starts_with("xl/worksheets/") &&
            std::string_view(name).ends_with(".xml") && name != *sheetPart)
            sheets.push_back(name);
    }
    for (const std::string& name : sheets) {
        auto sheet = parseEntry(zip.get(), name, problem);
        if (!sheet)
            return fail(problem);
        pugi::xml_node sheetData = child(sheet->document_element(), "sheetData");
        if (!sheetData)
            return fail(name + " has no cells");
        dropCachedResults(sheetData);
        if (name == *sheetPart)
            for (const CellNumber& cell : cells)
                setCell(sheetData, cell);
        if (!saveEntry(zip.get(), name, *sheet))
            return fail(zipError(zip.get()));
    }
    if (!askFullRecalculation(zip.get()))
        return fail("xl/workbook.xml cannot be rewritten");
    if (zip_close(zip.get()) != 0)
        return fail(zipError(zip.get()));
    zip.release();
    auto bytes = bufferBytes(buffer.get());
    if (!bytes)
        return fail("the filled workbook could not be read back from memory");
    filled = std::move(*bytes);
    return {};
}

} // namespace

FillOutcome fillWorkbookCopy(const std::string& source, const std::string& target,
                             const std::vector<CellNumber>& cells) {
    using Failure = FillOutcome::Failure;
    if (const std::string what = notAPlainFile(source); !what.empty())
        return {Failure::Source, source + ": " + what};
    // A refused target is known before the work.
    if (const FileOutcome writable = checkReplaceable(target); !writable)
        return {Failure::Target, writable.error};
    std::vector<std::uint8_t> filled;
    FillOutcome outcome;
    try {
        outcome = fillCopy(source, cells, filled);
    } catch (const std::bad_alloc&) {
        outcome = {Failure::Source, source + ": not enough memory to fill the workbook"};
    } catch (const std::exception&) {
        outcome = {Failure::Source, source + ": the workbook could not be filled"};
    }
    if (!outcome.ok())
        return outcome;
    if (const FileOutcome written = replaceFile(target, filled); !written)
        return {Failure::Target, written.error};
    return {};
}

} // namespace kavro
