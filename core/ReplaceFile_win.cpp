#include "core/DeviceNames.h"
#include "core/ReplaceFile.h"
#include "core/WindowsText.h"

#include <atomic>
#include <filesystem>
#include <vector>
#include <windows.h>

namespace kavro {

namespace {

std::string failure(const char* what, const std::string& path, DWORD error) {
    return std::string(what) + " " + path + ": " + windowsErrorText(error);
}

HANDLE asHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

struct Target {
    std::string path; // where the file is replaced
    std::string error;
};

// A symbolic link or junction is replaced where it leads, the link staying as it was; a
// dangling one is replaced itself. (Only administrators and developer mode make links here,
// so no rule like Linux's protected_symlinks is needed.)
Target resolveTarget(const std::string& path) {
    const std::wstring wide = widePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {path, {}};
    const HANDLE file =
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return {path, {}};
        return {{}, failure("Cannot write", path, error)};
    }
    std::vector<wchar_t> final(32768);
    const DWORD n = ::GetFinalPathNameByHandleW(file, final.data(), DWORD(final.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (n == 0 || n >= final.size())
        return {{}, failure("Cannot write", path, n == 0 ? error : ERROR_FILENAME_EXCED_RANGE)};
    return {utf8Text(std::wstring_view(final.data(), n)), {}};
}

// Why the file at `target` (links resolved) must not be replaced; empty when it may.
std::string refusal(const std::string& shownPath, const std::string& target) {
    if (isWindowsDeviceName(shownPath) || isWindowsDeviceName(target))
        return shownPath + " is a device name on Windows";
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(widePath(target).c_str(), GetFileExInfoStandard, &data))
        return {}; // a new file; its folder answers when the temporary file is made
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return "Cannot write " + shownPath + ": Is a folder";
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)
        return shownPath + " is not a regular file";
    if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        return shownPath + " is write-protected";
    return {};
}

constexpr std::wstring_view temporaryMark = L".tmp";

std::string temporaryPathBeside(const std::string& target) {
    static std::atomic<unsigned> serial{0};
    return target + ".tmp" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(serial++);
}

// The process that made a temporary file called NAME.tmp<pid>-<serial>; 0 for any other name.
DWORD makerOf(std::wstring_view name) {
    const auto mark = name.rfind(temporaryMark);
    if (mark == std::wstring_view::npos || mark == 0)
        return 0;
    const std::wstring_view rest = name.substr(mark + temporaryMark.size());
    const auto dash = rest.find(L'-');
    if (dash == 0 || dash == std::wstring_view::npos || dash + 1 == rest.size())
        return 0;
    DWORD pid = 0;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i == dash)
            continue;
        if (rest[i] < L'0' || rest[i] > L'9')
            return 0;
        if (i < dash)
            pid = pid * 10 + DWORD(rest[i] - L'0');
    }
    return pid;
}

bool processGone(DWORD pid) {
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (process == nullptr)
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    DWORD code = 0;
    const bool ended = ::GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    ::CloseHandle(process);
    return ended;
}

bool moveTo(HANDLE file, std::uint64_t offset) {
    LARGE_INTEGER position{};
    position.QuadPart = LONGLONG(offset);
    return ::SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
}

bool writeAll(HANDLE file, std::span<const std::uint8_t> bytes) {
    if (!moveTo(file, 0))
        return false;
    while (!bytes.empty()) {
        const DWORD chunk = DWORD(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return false;
        if (written == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        bytes = bytes.subspan(written);
    }
    return true;
}

bool setSize(HANDLE file, std::uint64_t size) {
    return moveTo(file, size) && ::SetEndOfFile(file);
}

} // namespace

// The folders the program writes without asking are the user's own (%LOCALAPPDATA%\kavro):
// every file there is this user's.
void removeStaleTemporaryFiles(const std::string& folder) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(widePath(folder), ec)) {
        const std::wstring name = entry.path().filename().wstring();
        const DWORD pid = makerOf(name);
        if (pid != 0 && pid != ::GetCurrentProcessId() && entry.is_regular_file(ec) &&
            processGone(pid))
            ::DeleteFileW(entry.path().c_str());
    }
}

ReservedFile::ReservedFile(const std::string& path, std::size_t bytes) : shownPath_(path) {
    if (path.empty()) {
        outcome_ = {"No file name given"};
        return;
    }
    Target target = resolveTarget(path);
    if (target.error.empty())
        target.error = refusal(path, target.path);
    if (!target.error.empty()) {
        outcome_ = {target.error};
        return;
    }
    target_ = target.path;
    temporary_ = temporaryPathBeside(target_);
    const HANDLE file = ::CreateFileW(widePath(temporary_).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        outcome_ = {failure("Cannot write", path, ::GetLastError())};
        temporary_.clear();
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    // Setting the size allocates the room on NTFS, so a full disk shows now.
    if (bytes != 0 && !setSize(file, bytes)) {
        outcome_ = {failure("Cannot write", path, ::GetLastError())};
        discard();
    }
}

void ReservedFile::discard() {
    if (handle_ != -1)
        ::CloseHandle(asHandle(handle_));
    handle_ = -1;
    if (!temporary_.empty())
        ::DeleteFileW(widePath(temporary_).c_str());
    temporary_.clear();
}

FileOutcome ReservedFile::commit(std::span<const std::uint8_t> bytes) {
    if (!outcome_)
        return outcome_;
    const HANDLE file = asHandle(handle_);
    if (handle_ == -1)
        return {failure("Cannot write", shownPath_, ERROR_INVALID_HANDLE)};
    // Each step's own error, read before anything else can change it.
    const auto failed = [&](const char* what) {
        const DWORD error = ::GetLastError();
        discard();
        return FileOutcome{failure(what, shownPath_, error)};
    };
    if (!writeAll(file, bytes) || !setSize(file, bytes.size()) || !::FlushFileBuffers(file))
        return failed("Cannot write");
    handle_ = -1;
    if (!::CloseHandle(file))
        return failed("Cannot write");
    // Write-through: the new name is on disk when the call returns.
    if (!::MoveFileExW(widePath(temporary_).c_str(), widePath(target_).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failed("Cannot replace");
    temporary_.clear();
    return {};
}

} // namespace kavro
