#include "core/ReplaceFile.h"

namespace kavro {

ReservedFile::ReservedFile(ReservedFile&& other) noexcept
    : shownPath_(std::move(other.shownPath_)), target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)), folderHandle_(other.folderHandle_),
      handle_(other.handle_), outcome_(std::move(other.outcome_)) {
    other.folderHandle_ = -1;
    other.handle_ = -1;
    other.temporary_.clear();
}

ReservedFile::~ReservedFile() {
    discard();
}

FileOutcome replaceFile(const std::string& path, std::span<const std::uint8_t> bytes) {
    ReservedFile file(path, bytes.size());
    return file.commit(bytes);
}

FileOutcome replaceFile(const std::string& path, std::string_view text) {
    return replaceFile(path,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

FileOutcome checkReplaceable(const std::string& path) {
    return ReservedFile(path, 0).outcome();
}

} // namespace kavro
