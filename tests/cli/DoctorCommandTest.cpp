#include "cli/HeadlessSession.h"
#include "link/SerialBackend.h"
#include "support/Processes.h"

#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavro::test {
namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// kavro-cli as a user without rights to the port: as root the test drops to nobody in the
// child; otherwise the port's permissions alone shut the test's own user out. The program
// runs from a copy in `dir`, since nobody may not be able to reach the build folder.
CliRun runCliWithoutRights(std::vector<std::string> args, const std::filesystem::path& dir) {
    const auto outFile = (dir / "stdout").string(), errFile = (dir / "stderr").string();
    const std::string program = (dir / "kavro-cli").string();
    std::filesystem::copy_file(KAVRO_CLI, program,
                               std::filesystem::copy_options::overwrite_existing);
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string home = "HOME=" + dir.string();
    char lcAll[] = "LC_ALL=C";
    char* envp[] = {lcAll, home.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(nogroup, nogroup, nogroup) != 0 ||
             ::setresuid(nobody, nobody, nobody) != 0))
            ::_exit(126);
        ::execve(program.c_str(), argv.data(), envp);
        ::_exit(127);
    }
    CliRun run;
    run.status = exitStatusOf(child);
    run.exited = run.status >= 0;
    run.out = readText(outFile);
    run.err = readText(errFile);
    return run;
}

class DoctorCommand : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        tty_ = sim_.ttyPath();
        ASSERT_FALSE(tty_.empty());
    }
    // Only the owner (root, or the test's user with no bits at all) may open the port.
    void takeRightsAway() {
        ASSERT_EQ(::chmod(tty_.c_str(), ::geteuid() == 0 ? 0600 : 0), 0);
        // nobody must reach the program and its folder.
        ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    }

    SimProcess sim_;
    std::string tty_;
};

TEST_F(DoctorCommand, GreetsTheApparatusOnThePortAndExitsWithZero) {
    const CliRun run = runCli({"doctor", "--port", tty_}, dir);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("\"MQ417\" serial - at " + tty_), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("you may open it: yes"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("settings image marker \"WW\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("An apparatus answered."), std::string::npos) << run.out;
}

TEST_F(DoctorCommand, AUserWithoutRightsIsToldExactlyWhatToDo) {
    takeRightsAway();
    const CliRun doctor = runCliWithoutRights({"doctor", "--port", tty_}, dir);
    EXPECT_EQ(doctor.status, cli::exitNoApparatus) << doctor.out << doctor.err;
    for (const std::string& said :
         {"you may open it: no, " + tty_ + ": permission denied",
          std::string("PROBLEM: You may not open the converter"), std::string("60-kavro.rules"),
          std::string("sudo usermod -aG dialout $USER"), std::string("No apparatus answered.")})
        EXPECT_NE(doctor.out.find(said), std::string::npos) << said << "\n" << doctor.out;

    // A measurement says the same cause instead of a bare "no apparatus answered".
    const CliRun scan = runCliWithoutRights(
        {"scan", "--port", tty_, "--timeout", "1", "--roi", "30:31", "--out", path("s.rtg")}, dir);
    EXPECT_EQ(scan.status, cli::exitNoApparatus) << scan.err;
    EXPECT_NE(scan.err.find(tty_ + ": permission denied"), std::string::npos) << scan.err;
    EXPECT_NE(scan.err.find("dialout"), std::string::npos) << scan.err;
}

// Another session's port: that session named, with what to do, and no advice about brltty.
TEST_F(DoctorCommand, APortAnotherSessionHoldsIsOneProblemNamingIt) {
    SerialBackend holder = SerialBackend::forPort(tty_);
    ASSERT_EQ(holder.open("MQ417", apparatusLine), LinkStatus::Ok);
    const CliRun run = runCli({"doctor", "--port", tty_}, dir);
    EXPECT_EQ(run.status, cli::exitNoApparatus) << run.out << run.err;
    const std::string named = tty_ + " is in use by test_cli (pid " + std::to_string(::getpid()) +
                              ")\n    Fix: End that session";
    EXPECT_NE(run.out.find("PROBLEM: " + named), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Fix: \n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("held by"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("brltty claims"), std::string::npos) << run.out;
}

TEST_F(DoctorCommand, AWrongCommandLineIsAUsageError) {
    const CliRun run = runCli({"doctor", "extra"}, dir);
    EXPECT_EQ(run.status, cli::exitUsage);
}

} // namespace
} // namespace kavro::test
