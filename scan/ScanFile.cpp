#include "scan/ScanFile.h"

#include "core/ReplaceFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kavro {

namespace {

constexpr std::array<std::uint8_t, 4> magic{'K', 'V', 'R', 'O'};
// Far beyond any record with a typed comment; stops the reading of an endless source
// (a device, a pipe) before it takes all memory.
constexpr std::size_t largestScanFile = 16 << 20;

ScanReadResult wrongFormat() {
    return {nullptr, wrongFileFormat};
}

} // namespace

std::vector<std::uint8_t> encodeScanFile(const trecdata& record) {
    std::vector<std::uint8_t> bytes(magic.begin(), magic.end());
    record.writeTo(bytes);
    return bytes;
}

ScanReadResult parseScanFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < magic.size() || !std::equal(magic.begin(), magic.end(), bytes.begin()))
        return wrongFormat();
    auto record = trecdata::readFrom(bytes.subspan(magic.size()));
    if (!record)
        return wrongFormat();
    return {std::move(record), {}};
}

ScanReadResult readScanFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {nullptr, "Cannot open " + path + ": " + std::strerror(errno)};
    std::vector<std::uint8_t> bytes;
    std::array<std::uint8_t, 65536> chunk;
    ssize_t n;
    while ((n = ::read(fd, chunk.data(), chunk.size())) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return {nullptr, "Cannot read " + path + ": " + std::strerror(error)};
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
        if (bytes.size() > largestScanFile) {
            ::close(fd);
            return wrongFormat();
        }
    }
    ::close(fd);
    ScanReadResult result = parseScanFile(bytes);
    if (result.record)
        result.record->fileName = path;
    return result;
}

FileOutcome writeRecordFile(trecdata& record, const std::string& path) {
    const std::vector<std::uint8_t> bytes = encodeScanFile(record);
    // A file the reader would refuse is no save: only the comment can grow that far.
    if (bytes.size() > largestScanFile)
        return {path + ": the comment is too long for a scan file (" +
                std::to_string(record.comment.size()) + " bytes)"};
    FileOutcome outcome = replaceFile(path, bytes);
    if (outcome)
        record.modified = false;
    return outcome;
}

FileOutcome writeScanFile(trecdata& record, const std::string& path) {
    FileOutcome outcome = writeRecordFile(record, path);
    record.fileName = path;
    return outcome;
}

ReservedFile reserveScanFile(const trecdata& record, const std::string& path,
                             std::size_t commentBytes) {
    constexpr std::size_t regionsRoom = 5 * 4;
    return ReservedFile(path, encodeScanFile(record).size() + regionsRoom + commentBytes);
}

FileOutcome writeScanFile(trecdata& record, const std::string& path, ReservedFile& room) {
    FileOutcome outcome = room.commit(encodeScanFile(record));
    if (outcome)
        record.modified = false;
    record.fileName = path;
    return outcome;
}

} // namespace kavro
