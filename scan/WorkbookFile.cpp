#include "scan/WorkbookFile.h"

#include "core/ReplaceFile.h"

#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <zip.h>

namespace kavro {

namespace {

lxw_workbook* newWorkbook(const std::string& file, std::string& temporaryFolder) {
    if (file.empty())
        return nullptr;
    lxw_workbook_options options{};
    options.tmpdir = temporaryFolder.empty() ? nullptr : temporaryFolder.data();
    return workbook_new_opt(file.c_str(), &options);
}

std::string folderOf(const std::string& target) {
    if (target.empty())
        return {};
    const auto folder = std::filesystem::path(target).parent_path();
    return folder.empty() ? "." : folder.string();
}

// libxlsxwriter writes each part to a temporary file first and does not look whether those
// writes succeed: on a full disk its parts come out empty or cut off, and it still reports
// success. Every part must therefore open and every XML part read whole.
bool wholeWorkbook(const std::vector<std::uint8_t>& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_error_fini(&error);
    if (!source)
        return false;
    const std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
        zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, nullptr), zip_discard);
    if (!zip) {
        zip_source_free(source);
        return false;
    }
    const zip_int64_t parts = zip_get_num_entries(zip.get(), 0);
    if (parts <= 0)
        return false;
    for (zip_int64_t i = 0; i < parts; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(zip.get(), zip_uint64_t(i), 0, &stat) != 0 || stat.size == 0)
            return false;
        const std::string name = stat.name;
        if (!name.ends_with(".xml") && !name.ends_with(".rels"))
            continue;
        std::string text(stat.size, '\0');
        const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> part(
            zip_fopen_index(zip.get(), zip_uint64_t(i), 0), zip_fclose);
        if (!part || zip_fread(part.get(), text.data(), text.size()) != zip_int64_t(text.size()))
            return false;
        pugi::xml_document document;
        if (!document.load_buffer(text.data(), text.size()) || !document.document_element())
            return false;
    }
    return true;
}

} // namespace

NewWorkbook::NewWorkbook(const std::string& target)
    : temporaryFolder_(folderOf(target)), workbook_(newWorkbook(memory_.path(), temporaryFolder_)) {
}

NewWorkbook::~NewWorkbook() {
    if (workbook_)
        workbook_close(workbook_);
}

lxw_worksheet* NewWorkbook::addSheet(const char* name) {
    return workbook_ ? workbook_add_worksheet(workbook_, name) : nullptr;
}

FileOutcome NewWorkbook::saveAs(const std::string& path) {
    if (!workbook_)
        return {"Cannot make a workbook for " + path};
    const lxw_error closed = workbook_close(workbook_); // frees the workbook in any case
    workbook_ = nullptr;
    if (closed != LXW_NO_ERROR)
        return {"Cannot make the workbook " + path + ": " + lxw_strerror(closed)};
    const auto bytes = memory_.bytes();
    if (!bytes)
        return {"Cannot make the workbook " + path + ": it could not be read back from memory"};
    if (!wholeWorkbook(*bytes)) {
        // Its temporary files were made in the target's folder: a full disk there is said as
        // any other writer says it.
        if (ReservedFile room(path, bytes->size()); !room.outcome())
            return room.outcome();
        return {"Cannot make the workbook " + path +
                ": the temporary files it is made from could not be written whole (is " +
                (temporaryFolder_.empty() ? std::string("the folder for temporary files")
                                          : temporaryFolder_) +
                " full?)"};
    }
    return replaceFile(path, *bytes);
}

std::optional<std::vector<std::uint8_t>> NewWorkbook::close() {
    if (!workbook_)
        return std::nullopt;
    const lxw_error closed = workbook_close(workbook_);
    workbook_ = nullptr;
    auto bytes = closed == LXW_NO_ERROR ? memory_.bytes() : std::nullopt;
    if (bytes && !wholeWorkbook(*bytes))
        return std::nullopt;
    return bytes;
}

} // namespace kavro
