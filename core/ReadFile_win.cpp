#include "core/ReadFile.h"

#include "core/WindowsText.h"

#include <array>
#include <windows.h>

namespace kavro {

ReadOutcome readWholeFile(const std::string& path, std::size_t limit) {
    ReadOutcome result;
    const HANDLE file =
        ::CreateFileW(widePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        result.error = "Cannot open " + path + ": " + windowsErrorText(::GetLastError());
        return result;
    }
    std::array<std::uint8_t, 65536> chunk;
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file, chunk.data(), DWORD(chunk.size()), &n, nullptr)) {
            const DWORD error = ::GetLastError();
            if (error != ERROR_BROKEN_PIPE) // a pipe's writer ended: its end of file
                result.error = "Cannot read " + path + ": " + windowsErrorText(error);
            break;
        }
        if (n == 0)
            break;
        result.bytes.insert(result.bytes.end(), chunk.begin(), chunk.begin() + n);
        if (result.bytes.size() > limit) {
            result.tooLarge = true;
            break;
        }
    }
    ::CloseHandle(file);
    return result;
}

} // namespace kavro
