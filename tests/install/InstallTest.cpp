#include "Run.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

const std::string appId = "org.kavro.Kavro";

std::vector<std::string> programs() {
    std::vector<std::string> names{"kavro-cli", "kavro-sim"};
    if (std::string(KAVRO_GUI).size() > 0)
        names.push_back("kavro");
    return names;
}

// The build installed under /usr into a folder of its own, once for every test here.
class InstalledTree : public testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "kavro-install-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        destdir_ = pattern;
        install_ = runCommand("DESTDIR=" + quoted(destdir_.string()) + " " + KAVRO_CMAKE +
                              " --install " + quoted(KAVRO_BUILD_DIR) + " --prefix /usr");
    }
    static void TearDownTestSuite() { fs::remove_all(destdir_); }
    void SetUp() override { ASSERT_EQ(install_.status, 0) << install_.output; }

    static fs::path usr(const std::string& path) { return destdir_ / "usr" / path; }

    static inline fs::path destdir_;
    static inline CommandRun install_;
};

// The Python module as this build made it; empty where it is not built.
fs::path builtPythonModule() {
    const fs::path folder = fs::path(KAVRO_BUILD_DIR) / "python";
    if (fs::exists(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".so")
                return entry.path();
    return {};
}

std::pair<int, int> pngSize(const fs::path& file) {
    const auto bytes = readBytes(file.string());
    if (bytes.size() < 24)
        return {0, 0};
    const auto word = [&](std::size_t at) {
        return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3];
    };
    return {word(16), word(20)}; // IHDR: width, height
}

TEST_F(InstalledTree, ProgramsMenuEntryIconsManPagesAndTheUdevRule) {
    for (const std::string& program : programs()) {
        const fs::path binary = usr("bin/" + program);
        ASSERT_TRUE(fs::exists(binary)) << program;
        EXPECT_NE(fs::status(binary).permissions() & fs::perms::others_exec, fs::perms::none);
        EXPECT_TRUE(fs::exists(usr("share/man/man1/" + program + ".1"))) << program;
    }
    EXPECT_EQ(runCommand(quoted(usr("bin/kavro-sim").string()) + " --help").status, 0);

    EXPECT_TRUE(fs::exists(usr("share/applications/" + appId + ".desktop")));
    EXPECT_TRUE(fs::exists(usr("share/metainfo/" + appId + ".metainfo.xml")));
    EXPECT_TRUE(fs::exists(usr("lib/udev/rules.d/60-kavro.rules")));
    EXPECT_TRUE(fs::exists(usr("share/icons/hicolor/scalable/apps/" + appId + ".svg")));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(pngSize(usr("share/icons/hicolor/" + dir + "/apps/" + appId + ".png")),
                  std::pair(size, size))
            << dir;
    }
    // The Moseley template, where this build makes it.
    if (fs::exists(fs::path(KAVRO_BUILD_DIR) / "MLaw.xlsx")) {
        EXPECT_TRUE(fs::exists(usr("share/kavro/MLaw.xlsx")));
    }
    // The windows' catalogues, where kavro looks for them when installed.
    for (const char* language : {"de", "fr", "es"})
        EXPECT_TRUE(
            fs::exists(usr(std::string("share/kavro/translations/kavro_") + language + ".qm")))
            << language;
    // Nothing of the tests or benchmarks goes with the programs.
    for (const auto& entry : fs::directory_iterator(usr("bin")))
        EXPECT_TRUE(entry.path().filename().string().starts_with("kavro")) << entry.path();
}

TEST_F(InstalledTree, PythonModuleWhereDebiansPython3FindsIt) {
    const fs::path built = builtPythonModule();
    // Only a build configured without it may lack it: scripts/setup installs what it needs,
    // so a missing module is a broken setup, not a reason to skip.
    if (built.empty() && KAVRO_PYTHON_WANTED)
        FAIL() << "the Python module was not built: pybind11-dev, python3-dev or python3-numpy "
                  "is missing (scripts/setup installs them)";
    if (built.empty())
        GTEST_SKIP() << "configured with -DKAVRO_BUILD_PYTHON=OFF";
    const fs::path folder = usr("lib/python3/dist-packages");
    ASSERT_TRUE(fs::exists(folder / built.filename())) << folder;
    EXPECT_TRUE(fs::exists(folder / "kavro.pyi"));
    const auto run = runCommand("PYTHONPATH=" + quoted(folder.string()) +
                                " /usr/bin/python3 -c \"import kavro; print(kavro.read_scan('" +
                                KAVRO_SOURCE_DIR + "/tests/data/three_regions.rtg').rate.max())\"");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "123.5\n");
}

TEST_F(InstalledTree, DesktopEntryAndMetainfoValidateAndAgree) {
    const fs::path desktop = usr("share/applications/" + appId + ".desktop");
    const fs::path metainfo = usr("share/metainfo/" + appId + ".metainfo.xml");
    const std::string entry = readText(desktop);
    // The menu starts a program that is installed, with the icon that is installed.
    EXPECT_NE(entry.find("\nExec=kavro\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=" + appId + "\n"), std::string::npos);
    EXPECT_NE(readText(metainfo).find("<launchable type=\"desktop-id\">" + appId + ".desktop<"),
              std::string::npos);

    if (!haveTool("desktop-file-validate") || !haveTool("appstreamcli"))
        // scripts/setup installs them: a missing one is a broken setup, not a reason to pass.
        GTEST_FAIL() << "desktop-file-validate or appstreamcli missing: run scripts/setup";
    const auto desktopCheck = runCommand("desktop-file-validate " + quoted(desktop.string()));
    EXPECT_EQ(desktopCheck.status, 0) << desktopCheck.output;
    EXPECT_EQ(desktopCheck.output, "");
    const auto metainfoCheck =
        runCommand("appstreamcli validate --no-net " + quoted(metainfo.string()));
    EXPECT_EQ(metainfoCheck.status, 0) << metainfoCheck.output;
}

// The --options a text names, with troff's "\-" read as "-"; a page's examples, which may
// call the other programs, are left out.
std::set<std::string> optionsIn(std::string text) {
    text = text.substr(0, text.find("\n.SH EXAMPLES"));
    text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
    text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
    std::set<std::string> options;
    const std::regex option(R"(--[a-z][a-z-]*[a-z])");
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
        options.insert(it->str());
    return options;
}

TEST(ManPages, SayWhatTheProgramsOwnUsageSays) {
    const fs::path man = fs::path(KAVRO_SOURCE_DIR) / "packaging/man";
    struct Case {
        std::string program;
        std::string usageCommand;
    };
    std::vector<Case> cases{
        {"kavro-sim", quoted(KAVRO_SIM) + " --help"},
        {"kavro-cli", quoted(KAVRO_CLI) + " --help"},
    };
    if (std::string(KAVRO_GUI).size() > 0)
        cases.push_back({"kavro", "QT_QPA_PLATFORM=offscreen " + quoted(KAVRO_GUI) + " --help"});
    for (const Case& c : cases) {
        const std::string usage = runCommand(c.usageCommand).output;
        const std::string page = readText(man / (c.program + ".1"));
        ASSERT_FALSE(page.empty()) << c.program;
        EXPECT_EQ(optionsIn(usage), optionsIn(page)) << c.program << "\n" << usage;
        // -h as the pages have it, and a usage that fits a terminal.
        const std::string shortUsage = c.usageCommand.substr(0, c.usageCommand.size() - 6) + "-h";
        EXPECT_EQ(runCommand(shortUsage).output, usage) << c.program;
        std::istringstream lines(usage);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << c.program << ": " << line;
        // Each option has one entry, its own (kavro-cli's page lists each command's under it).
        if (c.program == "kavro-cli")
            continue;
        std::map<std::string, int> entries;
        const std::regex entry(R"(\n\.TP\n\.BI? ([^\n]*))");
        for (std::sregex_iterator it(page.begin(), page.end(), entry), end; it != end; ++it)
            for (const std::string& option : optionsIn((*it)[1].str()))
                EXPECT_EQ(++entries[option], 1) << c.program << ": " << option << " twice";
    }
    // Every command of kavro-cli has its entry.
    const std::string usage = runCommand(quoted(KAVRO_CLI) + " --help").output;
    const std::string page = readText(man / "kavro-cli.1");
    const std::regex command(R"(\n  kavro-cli ([a-z]+) )");
    int commands = 0;
    for (std::sregex_iterator it(usage.begin(), usage.end(), command), end; it != end; ++it) {
        ++commands;
        EXPECT_NE(page.find(".B " + (*it)[1].str() + " "), std::string::npos) << (*it)[1];
    }
    EXPECT_GT(commands, 0) << usage;
    // Man reads them without complaint.
    if (haveTool("man"))
        for (const char* name : {"kavro.1", "kavro-cli.1", "kavro-sim.1"}) {
            const auto check = runCommand("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " +
                                          quoted((man / name).string()) + " >/dev/null");
            EXPECT_EQ(check.output, "") << name;
        }
}

TEST(DebianPackage, HoldsTheInstallAndDeclaresItsRuntimeDependencies) {
    if (!haveTool("dpkg-deb") || !haveTool("dpkg-shlibdeps"))
        GTEST_FAIL() << "dpkg-dev missing: run scripts/setup";
    if (!haveTool("file")) // CPack finds the binaries whose libraries it declares by it
        GTEST_FAIL() << "file missing: run scripts/setup";
    std::string pattern = (fs::temp_directory_path() / "kavro-deb-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path out = pattern;
    const auto cpack = runCommand(std::string(KAVRO_CPACK) + " -G DEB --config " +
                                  quoted(std::string(KAVRO_BUILD_DIR) + "/CPackConfig.cmake") +
                                  " -B " + quoted(out.string()));
    ASSERT_EQ(cpack.status, 0) << cpack.output;
    fs::path deb;
    for (const auto& entry : fs::directory_iterator(out))
        if (entry.path().extension() == ".deb")
            deb = entry.path();
    ASSERT_FALSE(deb.empty()) << cpack.output;

    const std::string contents = runCommand("dpkg-deb -c " + quoted(deb.string())).output;
    std::vector<std::string> expected{"./usr/lib/udev/rules.d/60-kavro.rules",
                                      "./usr/share/applications/" + appId + ".desktop",
                                      "./usr/share/metainfo/" + appId + ".metainfo.xml",
                                      "./usr/share/icons/hicolor/48x48/apps/" + appId + ".png",
                                      "./usr/share/kavro/translations/kavro_de.qm"};
    for (const std::string& program : programs()) {
        expected.push_back("./usr/bin/" + program);
        expected.push_back("./usr/share/man/man1/" + program + ".1");
    }
    const fs::path python = builtPythonModule();
    if (!python.empty())
        expected.push_back("./usr/lib/python3/dist-packages/" + python.filename().string());
    for (const std::string& path : expected)
        EXPECT_NE(contents.find(path + "\n"), std::string::npos) << path << "\n" << contents;

    const std::string depends =
        runCommand("dpkg-deb -f " + quoted(deb.string()) + " Depends").output;
    for (const char* package :
         {"libftdi1-2", "libxlsxwriter4", "libqt6gui6", "qt6-qpa-plugins", "qt6-translations-l10n"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << ": " << depends;
    if (!python.empty()) {
        EXPECT_NE(depends.find("python3-numpy"), std::string::npos) << depends;
    }
    const std::string control = runCommand("dpkg-deb -I " + quoted(deb.string())).output;
    for (const char* script : {"postinst", "postrm"})
        EXPECT_NE(control.find(script), std::string::npos) << script;
    fs::remove_all(out);
}

} // namespace
} // namespace kavro::test
