#pragma once

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kavro::test {

struct CliRun {
    bool exited = false; // false when kavro-cli died of a signal
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs kavro-cli in the "C" locale with its output going to files in `dir`, or standard
// output to `stdoutTo` when given.
inline CliRun runCli(const std::vector<std::string>& args, const std::filesystem::path& dir,
                     const std::string& stdoutTo = {}) {
    const std::string outFile = stdoutTo.empty() ? (dir / "stdout").string() : stdoutTo;
    const std::string errFile = (dir / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> words{KAVRO_CLI};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    char lcAll[] = "LC_ALL=C";
    char* envp[] = {lcAll, nullptr};

    CliRun run;
    pid_t pid;
    const int spawned = posix_spawn(&pid, KAVRO_CLI, &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.out = stdoutTo.empty() ? readText(outFile) : "";
    run.err = readText(errFile);
    return run;
}

} // namespace kavro::test
