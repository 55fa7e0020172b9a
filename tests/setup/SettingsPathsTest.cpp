#include "setup/SettingsPaths.h"

#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace kavro;
using namespace kavro::test;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsPaths, FollowTheXdgVariablesElseTheHomeFolder) {
    struct Case {
        const char* xdgConfig;
        const char* xdgData;
        const char* settings;
        const char* data;
    };
    const Case cases[] = {
        {nullptr, nullptr, "/home/u/.config/kavro/rtg.ini", "/home/u/.local/share/kavro"},
        {"/cfg", "/dat", "/cfg/kavro/rtg.ini", "/dat/kavro"},
        {"", "", "/home/u/.config/kavro/rtg.ini", "/home/u/.local/share/kavro"},
        {"relative", "rel", "/home/u/.config/kavro/rtg.ini", "/home/u/.local/share/kavro"},
    };
    const ScopedEnv home("HOME", "/home/u");
    for (const auto& c : cases) {
        const ScopedEnv config("XDG_CONFIG_HOME", c.xdgConfig);
        const ScopedEnv data("XDG_DATA_HOME", c.xdgData);
        EXPECT_EQ(defaultSettingsPath(), fs::path(c.settings));
        EXPECT_EQ(userDataFolder(), fs::path(c.data));
        EXPECT_EQ(safetyCopyPath(), fs::path(c.data) / "safety.rtg");
    }
}

class EnsureFolderTest : public TempDirTest {};

TEST_F(EnsureFolderTest, MakesMissingFoldersAndReportsWhatCannotBeMade) {
    EXPECT_TRUE(ensureFolderFor(dir / "x" / "y" / "safety.rtg"));
    EXPECT_TRUE(fs::is_directory(dir / "x" / "y"));
    EXPECT_TRUE(ensureFolderFor(dir / "x" / "y" / "again.rtg"));
    writeText(dir / "file", "");
    EXPECT_FALSE(ensureFolderFor(dir / "file" / "safety.rtg"));
}

TEST_F(EnsureFolderTest, TheStartClearsTheSafetyCopysFolderOfKilledSessionsTemporaryFiles) {
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    fs::create_directories(dir / "kavro");
    const fs::path stale = dir / "kavro" / ("safety.rtg.tmp" + std::to_string(gone) + "-0");
    writeText(stale, "stale");
    prepareSafetyCopyFolder(dir / "kavro" / "safety.rtg");
    EXPECT_FALSE(fs::exists(stale));
    prepareSafetyCopyFolder(dir / "new" / "safety.rtg");
    EXPECT_TRUE(fs::is_directory(dir / "new"));
}

} // namespace
