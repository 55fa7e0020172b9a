#pragma once

#include "core/FileOutcome.h"
#include "core/ReplaceFile.h"
#include "scan/trecdata.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kavro {

inline constexpr const char* wrongFileFormat = "Wrong file format";

struct ScanReadResult {
    std::unique_ptr<trecdata> record; // null on failure
    std::string error;                // "Wrong file format" for anything not a whole scan file
};

// The whole file: magic "KVRO" then the record body.
std::vector<std::uint8_t> encodeScanFile(const trecdata& record);
ScanReadResult parseScanFile(std::span<const std::uint8_t> bytes);

// Loads a scan file; the record's fileName is the path.
ScanReadResult readScanFile(const std::string& path);

// Writes the record as a scan file. The previous file at `path` survives a failed write:
// the bytes go to a temporary file beside it that replaces it only once complete. On
// success `modified` is cleared. Leaves `fileName` alone (the safety copy uses this).
FileOutcome writeRecordFile(trecdata& record, const std::string& path);
// The save command's write: writeRecordFile, then fileName := path whatever the outcome.
FileOutcome writeScanFile(trecdata& record, const std::string& path);

// Room for the record's scan file at `path`, taken before the scan that fills it, so a full
// disk or a refused file is known before the arm moves. A record's file does not grow with
// its readings; the room also holds five regions and a comment of `commentBytes`.
ReservedFile reserveScanFile(const trecdata& record, const std::string& path,
                             std::size_t commentBytes);
// writeScanFile into that room.
FileOutcome writeScanFile(trecdata& record, const std::string& path, ReservedFile& room);

} // namespace kavro
