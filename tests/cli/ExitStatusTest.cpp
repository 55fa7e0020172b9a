#include "link/PtyPair.h"
#include "link/SerialBackend.h"
#include "support/DamagedZip.h"
#include "support/Processes.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace kavro::test {
namespace {

const std::string threeRegions = fixture("three_regions.rtg");

std::size_t lineCount(const std::string& text) {
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

class ExitStatus : public TempDirTest {
protected:
    CliRun run(const std::vector<std::string>& args) const { return runCli(args, dir); }
    // A device that is never found: a command that gets as far as looking for it says
    // "no apparatus answered" quickly.
    std::vector<std::string> noDevice() const {
        return {"--port", path("no-such-tty"), "--timeout", "0.1", "--settings", path("rtg.ini")};
    }
};

TEST_F(ExitStatus, HelpAndVersionGoToStandardOutput) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {KAVRO_CLI,
         {"--help"},
         {"Usage: kavro-cli COMMAND", "  kavro-cli scan [APPARATUS]", "--xlsx FILE",
          "  kavro-cli scalar [APPARATUS]", "--thickness MM", "  kavro-cli export ",
          "  kavro-cli show ", "  kavro-cli plot ", "--simulate", "--timeout S",
          "Exit status:\n  0  done", "\n  3  the link to the apparatus was lost\n",
          "\n  4  no apparatus answered\n", "\n  5  the apparatus ended the measurement"}},
        {KAVRO_CLI, {"-h"}, {"Usage: kavro-cli COMMAND"}},
        {KAVRO_CLI, {"--version"}, {"kavro-cli " KAVRO_VERSION "\n"}},
        {KAVRO_CLI, {"scan", "--help"}, {"Usage:\n  kavro-cli scan ", "--roi START:END"}},
        {KAVRO_CLI, {"show", "-h"}, {"Usage:\n  kavro-cli show [--json] FILE.rtg\n"}},
        {KAVRO_SIM, {"--help"}, {"usage: kavro-sim", "--fault NAME", "--version"}},
        {KAVRO_SIM, {"-h"}, {"usage: kavro-sim"}},
        {KAVRO_SIM, {"--version"}, {"kavro-sim " KAVRO_VERSION "\n"}},
    };
    for (const auto& c : cases) {
        const CliRun r = runProgram(c.program, c.args, dir);
        SCOPED_TRACE(std::string(c.program) + " " + c.args.front());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        for (const auto& text : c.shown)
            EXPECT_NE(r.out.find(text), std::string::npos) << text << " in\n" << r.out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << "fits a terminal and a manual page: " << line;
    }
    EXPECT_EQ(run({"--version"}).out, "kavro-cli " KAVRO_VERSION "\n") << "the version alone";
}

TEST_F(ExitStatus, EachRefusalHasItsStatusAndOneLine) {
    writeText(dir / "huge.ini", std::string((1 << 20) + 1, '\n'));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const auto device = [&](std::vector<std::string> args) {
        const auto more = noDevice();
        args.insert(args.begin() + 1, more.begin(), more.end());
        return args;
    };
    const Case cases[] = {
        // the shape of the command line
        {{"frobnicate"}, 2, "unknown command 'frobnicate'"},
        {device({"scan", "--roi", "30:31"}), 2, "--out is required"},
        {{"scan", "--simulate", "--port", "x", "--out", path("s.rtg")},
         2,
         "--simulate and --port exclude each other"},
        {device({"scalar", "--repeat"}), 2, "--repeat needs a value"},
        {{"plot", threeRegions}, 2, "missing file name"},
        // values
        {device({"scan", "--dwell", "abc", "--out", path("s.rtg")}), 1,
         "--dwell abc: not a number"},
        {device({"scan", "--roi", "30", "--out", path("s.rtg")}), 1, "expected START:END"},
        {device({"scalar", "--thickness", "-1"}), 1, "--thickness must lie between 0 and 100 mm"},
        {device({"scalar", "--thickness", "1e308"}), 1, "--thickness must lie between 0 and 100"},
        {device({"scalar", "--timeout", "1e-9"}), 1, "--timeout must be at least 0.001 seconds"},
        {device({"scalar", "--sim-anode", "Mo"}), 1, "--sim-anode needs --simulate"},
        {{"scalar", "--simulate", "--sim-crystal", "quartz"},
         1,
         "--sim-crystal: unknown 'quartz' (one of NaCl, LiF, KBr, Si, HOPG)"},
        {{"scan", "--simulate", "--sim-dead-time", "-5", "--out", path("s.rtg")},
         1,
         "--sim-dead-time: not a number from 0 to 10000: '-5'"},
        {device({"scalar", "--settings", path("huge.ini")}), 1,
         "huge.ini: larger than 1 MiB, not a settings file"},
        {device({"scalar", "--settings", "/dev/zero"}), 1, "/dev/zero: larger than 1 MiB"},
        {{"export", "--decimal-separator", "5", threeRegions, path("a.txt")},
         1,
         "--decimal-separator must be one punctuation character other than + and -"},
        {{"export", "--decimal-separator", "\n", threeRegions, path("a.txt")}, 1, "punctuation"},
        {{"export", "--decimal-separator", "-", threeRegions, path("a.txt")}, 1, "punctuation"},
        {{"export", threeRegions, path("a.csv")}, 1, "must end in .txt or .xlsx"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(r.exited) << "kavro-cli crashed";
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(path("a.txt")));
}

TEST_F(ExitStatus, AMissingPortIsNamedWithItsCauseAndFix) {
    auto args = noDevice();
    args.insert(args.begin(), "scalar");
    const CliRun r = run(args);
    ASSERT_TRUE(r.exited) << "kavro-cli crashed";
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("no apparatus answered on " + path("no-such-tty") + " within 0.1 s; " +
                         path("no-such-tty") + ": not found"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("kavro-cli doctor"), std::string::npos) << r.err;
    // A path that is not there was mistyped; the apparatus is not to blame.
    EXPECT_NE(r.err.find("There is no " + path("no-such-tty") + ": check the path given to --port"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("switched on"), std::string::npos) << r.err;
}

// A port another session holds is refused at once, naming that session, not after the
// timeout with advice about other programs; the session holding it keeps it.
TEST_F(ExitStatus, APortAnotherSessionHoldsIsRefusedAtOnceNamingIt) {
    PtyPair pty;
    SerialBackend holder = SerialBackend::forPort(pty.slavePath());
    ASSERT_EQ(holder.open("MQ417", apparatusLine), LinkStatus::Ok);
    const CliRun r = run(
        {"scalar", "--port", pty.slavePath(), "--timeout", "60", "--settings", path("rtg.ini")});
    ASSERT_TRUE(r.exited) << "kavro-cli crashed";
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find(pty.slavePath() + " is in use by test_cli (pid " +
                         std::to_string(::getpid()) + ")"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("no apparatus answered"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("brltty"), std::string::npos) << r.err;
    EXPECT_TRUE(holder.isOpen());
}

// Every output is tried before the apparatus is looked for, so a long measurement is never
// run only to lose its readings at the save.
TEST_F(ExitStatus, AnOutputThatCannotBeSavedIsFoundBeforeAnythingIsSent) {
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        const char* option;
        std::string file;
        std::string message;
    };
    std::vector<Case> cases{
        {"--out", path("folder"), "--out: Cannot write " + path("folder") + ": Is a directory"},
        {"--out", path("folder") + "/", "Is a directory"},
        {"--out", "", "--out: No file name given"},
        {"--txt", path("no-such-folder/s.txt"),
         "--txt: Cannot write " + path("no-such-folder/s.txt") + ": No such file or directory"},
        {"--xlsx", path("folder"), "--xlsx: Cannot write " + path("folder") + ": Is a directory"},
    };
    // A place even root cannot write.
    if (std::filesystem::is_directory("/sys/kernel"))
        cases.push_back({"--out", "/sys/s.rtg", "Permission denied"});
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " '" + c.file + "'");
        std::vector<std::string> args{"scan", "--roi", "30:31"};
        const auto more = noDevice();
        args.insert(args.end(), more.begin(), more.end());
        if (std::string(c.option) != "--out")
            args.insert(args.end(), {"--out", path("s.rtg")});
        args.insert(args.end(), {c.option, c.file});
        const CliRun r = run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
    }
    const CliRun scalar = run({"scalar", "--port", path("no-such-tty"), "--timeout", "0.1",
                               "--settings", path("rtg.ini"), "--out", path("folder")});
    EXPECT_EQ(scalar.status, 1);
    EXPECT_NE(scalar.err.find("Is a directory"), std::string::npos) << scalar.err;
    // Nothing is left behind by the tries.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"folder", "stderr", "stdout"}));
    EXPECT_TRUE(std::filesystem::is_empty(dir / "folder"));
}

// The Moseley's-law workbook is tried before the first measurement: a template that cannot
// be filled ends the command at once with one line saying why, and leaves nothing behind.
TEST_F(ExitStatus, ATemplateThatCannotBeFilledIsFoundBeforeTheFirstMeasurement) {
    const auto templ = dir / "data" / "kavro" / "MLaw.xlsx";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* message;
    } cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(templ); }, "is a folder"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(templ.c_str(), 0600), 0); }, "is a FIFO"},
        {"no package", [&] { writeText(templ, "PK but no zip"); }, "not a workbook"},
        {"a part declaring 1 TiB",
         [&] {
             writeBytes(templ.string(), readBytes(KAVRO_MLAW));
             RawZip zip(templ.string());
             zip.declareSize("xl/workbook.xml", std::uint64_t(1) << 40);
             zip.save();
         },
         "xl/workbook.xml declares"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(templ.parent_path());
        c.make();
        const CliRun r = run({"scalar", "--simulate", "--settings", path("rtg.ini"), "--count-time",
                              "0.1", "--moseley", path("law.xlsx")});
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("kavro-cli scalar: the Moseley's-law workbook cannot be filled: " +
                             templ.string() + ": "),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(lineCount(r.err), 1u) << r.err;
        EXPECT_EQ(r.out, "") << "no measurement";
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"data", "stderr", "stdout"}));
    }
}

TEST_F(ExitStatus, APlotThatCannotBeWrittenWholeFailsAndKeepsTheOldPicture) {
    writeText(dir / "old.png", "the picture from before");
    // Far below the picture's size: the write fails as on a full disk.
    const CliRun r = runProgram(KAVRO_CLI, {"plot", threeRegions, path("old.png")}, dir, {}, 4096);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("kavro-cli plot: Cannot write " + path("old.png") + ": File too large"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readText(dir / "old.png"), "the picture from before");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 3u) << "old.png, stdout, stderr and no temporary file";
}

} // namespace
} // namespace kavro::test
