// The package's maintainer scripts against a udevadm of our own that logs its arguments,
// on a system with two FTDI converters, one of them the apparatus's.
#include "Run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace kavro::test {
namespace {

namespace fs = std::filesystem;

const fs::path scripts = fs::path(KAVRO_SOURCE_DIR) / "packaging/debian";
const std::string converter = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2";

class MaintainerScript : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kavro-maint-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Lists the apparatus's converter for the vendor and product asked; udevd runs.
        std::ofstream(dir_ / "udevadm")
            << "#!/bin/sh\n"
               "echo \"$*\" >>\""
            << (dir_ / "calls").string()
            << "\"\n"
               "case \"$*\" in *--dry-run*idVendor=0403*product=MQ417*) echo "
            << converter << ";; esac\n";
        fs::permissions(dir_ / "udevadm", fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The udevadm calls the script made with this argument, one a line.
    std::string run(const std::string& script, const std::string& argument) {
        const auto r = runCommand("PATH=" + quoted(dir_.string()) + ":/usr/bin:/bin sh " +
                                  quoted((scripts / script).string()) + " " + argument);
        EXPECT_EQ(r.status, 0) << r.output;
        std::ifstream in(dir_ / "calls");
        std::stringstream calls;
        calls << in.rdbuf();
        fs::remove(dir_ / "calls");
        return calls.str();
    }

    fs::path dir_;
};

TEST_F(MaintainerScript, InstallReloadsTheRulesAndRetriggersOnlyTheConverter) {
    const std::string calls = run("postinst", "configure");
    EXPECT_EQ(calls, "control --ping\n"
                     "control --reload-rules\n"
                     "trigger --dry-run --verbose --subsystem-match=usb "
                     "--attr-match=idVendor=0403 --attr-match=product=MQ417\n"
                     "trigger --action=add --parent-match=" +
                         converter + "\n");
    EXPECT_EQ(run("postinst", "abort-upgrade"), "");
}

TEST_F(MaintainerScript, RemovalReloadsTheRules) {
    for (const char* argument : {"remove", "purge"})
        EXPECT_EQ(run("postrm", argument), "control --ping\ncontrol --reload-rules\n") << argument;
    EXPECT_EQ(run("postrm", "upgrade"), "");
}

TEST_F(MaintainerScript, NothingIsAskedOfAUdevThatDoesNotRun) {
    std::ofstream(dir_ / "udevadm")
        << "#!/bin/sh\necho \"$*\" >>\"" << (dir_ / "calls").string() << "\"\nexit 1\n";
    EXPECT_EQ(run("postinst", "configure"), "control --ping\n");
    EXPECT_EQ(run("postrm", "remove"), "control --ping\n");
}

} // namespace
} // namespace kavro::test
