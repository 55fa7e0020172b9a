#include "core/MemoryFile.h"

#include "core/WindowsText.h"

#include <windows.h>

namespace kavro {

// Windows has no memfd: a temporary file, kept in the cache as long as the system has room
// (FILE_ATTRIBUTE_TEMPORARY), open to the library by its name and removed with the object.
namespace {

std::wstring temporaryName() {
    wchar_t folder[MAX_PATH + 1];
    wchar_t name[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(MAX_PATH + 1, folder);
    if (n == 0 || n > MAX_PATH || ::GetTempFileNameW(folder, L"kav", 0, name) == 0)
        return {};
    return name;
}

} // namespace

MemoryFile::MemoryFile() : handle_(-1) {
    const std::wstring name = temporaryName();
    if (name.empty())
        return;
    path_ = utf8Text(name);
    const HANDLE file = ::CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ::DeleteFileW(name.c_str());
        path_.clear();
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
}

MemoryFile::~MemoryFile() {
    if (handle_ < 0)
        return;
    ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    ::DeleteFileW(widePath(path_).c_str());
}

std::string MemoryFile::path() const {
    return handle_ < 0 ? std::string() : path_;
}

std::optional<std::vector<std::uint8_t>> MemoryFile::bytes() const {
    if (handle_ < 0)
        return std::nullopt;
    const HANDLE file = reinterpret_cast<HANDLE>(handle_);
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size))
        return std::nullopt;
    std::vector<std::uint8_t> written(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < written.size()) {
        OVERLAPPED at{};
        at.Offset = DWORD(done);
        at.OffsetHigh = DWORD(std::uint64_t(done) >> 32);
        DWORD n = 0;
        if (!::ReadFile(file, written.data() + done, DWORD(written.size() - done), &n, &at) ||
            n == 0)
            return std::nullopt;
        done += n;
    }
    return written;
}

} // namespace kavro
