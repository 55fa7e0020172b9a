#include "link/Processes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace kavro {

namespace fs = std::filesystem;

namespace {

std::string commandName(pid_t pid, const std::string& procRoot) {
    std::ifstream in(fs::path(procRoot) / std::to_string(pid) / "comm");
    std::string comm;
    std::getline(in, comm);
    return comm;
}

std::vector<ProcessInfo> allProcesses(const std::string& procRoot) {
    std::vector<ProcessInfo> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(procRoot, ec)) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
        if (error != std::errc{} || end != name.data() + name.size())
            continue;
        const std::string comm = commandName(pid, procRoot);
        if (comm.empty())
            continue; // ended meanwhile
        found.push_back({pid, comm});
    }
    std::sort(found.begin(), found.end(),
              [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
    return found;
}

fs::path resolved(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::canonical(path, ec);
    return ec ? path : canonical;
}

} // namespace

std::string ProcessInfo::label() const {
    return name + " (pid " + std::to_string(pid) + ")";
}

std::vector<ProcessInfo> processesHolding(const std::string& device, const std::string& procRoot) {
    const fs::path target = resolved(device);
    std::vector<ProcessInfo> holders;
    for (const ProcessInfo& process : allProcesses(procRoot)) {
        std::error_code ec;
        for (const auto& fd :
             fs::directory_iterator(fs::path(procRoot) / std::to_string(process.pid) / "fd", ec)) {
            std::error_code linkError;
            fs::path opened = fs::read_symlink(fd.path(), linkError);
            if (linkError)
                continue;
            if (opened.is_relative())
                opened = fd.path().parent_path() / opened;
            if (opened == target || resolved(opened) == target) {
                holders.push_back(process);
                break;
            }
        }
    }
    return holders;
}

std::vector<ProcessInfo> processesNamed(const std::vector<std::string>& names,
                                        const std::string& procRoot) {
    std::vector<ProcessInfo> matching;
    for (ProcessInfo& process : allProcesses(procRoot))
        if (std::find(names.begin(), names.end(), process.name) != names.end())
            matching.push_back(std::move(process));
    return matching;
}

std::optional<ProcessInfo> processLocking(const std::string& device, const std::string& procRoot) {
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0)
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 812 00:19:5 0 EOF": the inode as major:minor (hex) of its
    // file system and its number; a waiter's line has "->" after the number.
    char inode[64];
    std::snprintf(inode, sizeof inode, "%02x:%02x:%lu", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    std::ifstream locks(fs::path(procRoot) / "locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, file;
        pid_t pid = 0;
        if (fields >> number >> kind >> advisory >> access >> pid >> file && kind == "FLOCK" &&
            file == inode && pid > 0)
            return ProcessInfo{pid, commandName(pid, procRoot)};
    }
    return std::nullopt;
}

} // namespace kavro
