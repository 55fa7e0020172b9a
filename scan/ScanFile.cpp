#include "scan/ScanFile.h"

#include "core/ReadFile.h"
#include "core/ReplaceFile.h"

#include <algorithm>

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
    ReadOutcome read = readWholeFile(path, largestScanFile);
    if (!read.error.empty())
        return {nullptr, read.error};
    if (read.tooLarge)
        return wrongFormat();
    ScanReadResult result = parseScanFile(read.bytes);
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
