#include "core/ReplaceFile.h"

#include "support/SmallDisk.h"
#include "support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>

using namespace kavro;
using namespace kavro::test;

namespace {

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

using SmallDisk = SmallDiskTest;

TEST_F(SmallDisk, AFullDiskKeepsTheOldFileAndSaysSo) {
    writeText(path("scan.rtg"), "old");
    fillLeaving(0);
    const std::string bytes(64 * 1024, 'n');
    const FileOutcome outcome = replaceFile(path("scan.rtg"), bytes);
    EXPECT_EQ(outcome.error, "Cannot write " + path("scan.rtg") + ": No space left on device");
    EXPECT_EQ(readText(path("scan.rtg")), "old");
    EXPECT_EQ(namesIn(dir), (std::vector<std::string>{".filler", "scan.rtg"}))
        << "no temporary file is left behind";
}

TEST_F(SmallDisk, ReservedRoomOutlastsTheDiskFillingUp) {
    const std::string bytes(100 * 1024, 'r');
    ReservedFile reserved(path("scan.rtg"), bytes.size());
    ASSERT_TRUE(reserved.outcome()) << reserved.outcome().error;
    fillLeaving(0);
    ASSERT_EQ(freeBytes(), 0u);
    const FileOutcome outcome = reserved.commit(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_TRUE(outcome) << outcome.error;
    EXPECT_EQ(readText(path("scan.rtg")), bytes);
}

TEST_F(SmallDisk, NoRoomIsKnownWhenReservingAndLeavesNothing) {
    fillLeaving(8 * 1024);
    {
        ReservedFile reserved(path("scan.rtg"), 100 * 1024);
        EXPECT_EQ(reserved.outcome().error,
                  "Cannot write " + path("scan.rtg") + ": No space left on device");
    }
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{".filler"});
}

class Refusal : public TempDirTest {};

// Makes the thing at `path`; false when it cannot be made here (a device without root).
struct Target {
    const char* what;
    std::function<bool(const std::string&)> make;
    std::string why; // after the path
};

TEST_F(Refusal, OnlyRegularFilesTheUserMayWriteAreReplaced) {
    const std::vector<Target> targets{
        {"a write-protected file",
         [](const std::string& p) {
             writeText(p, "old");
             return ::chmod(p.c_str(), 0444) == 0;
         },
         " is write-protected"},
        {"a FIFO", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; },
         " is not a regular file"},
        {"a socket",
         [](const std::string& p) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::strncpy(address.sun_path, p.c_str(), sizeof address.sun_path - 1);
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             const bool bound =
                 ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         " is not a regular file"},
        {"a device node (as /dev/null)",
         [](const std::string& p) {
             return ::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
         },
         " is not a regular file"},
    };
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const Target& target = targets[i];
        SCOPED_TRACE(target.what);
        const std::string file = path("target" + std::to_string(i));
        if (!target.make(file)) {
            std::printf("not tried here: %s\n", target.what);
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::lstat(file.c_str(), &before), 0);
        EXPECT_EQ(checkReplaceable(file).error, file + target.why) << "refused before the work";
        EXPECT_EQ(replaceFile(file, std::string_view("new")).error, file + target.why);
        struct stat after {};
        ASSERT_EQ(::lstat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << "still the same thing";
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(readText(path("target0")), "old");
    EXPECT_EQ(namesIn(dir).size(), targets.size() - (::geteuid() == 0 ? 0 : 1))
        << "no temporary file is left behind";
}

// Links in a folder as /tmp is (sticky, anyone may write) are followed only when they belong
// to the user or to the folder's owner, as the kernel's protected_symlinks rule has it: a link
// in the file's place as much as one in a folder's (sticky/dirlink/precious.txt).
TEST_F(Refusal, LinksAreFollowedOnlyWhereTheKernelWould) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's link can only be made by root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    struct Case {
        const char* what;
        mode_t folderMode;
        bool linkOfAnother;
        bool followed;
    };
    const Case cases[] = {
        {"another user's link in a sticky shared folder", 01777, true, false},
        {"the user's own link in a sticky shared folder", 01777, false, true},
        {"another user's link in a shared folder without the sticky bit", 0777, true, true},
        {"another user's link in a sticky folder only its owner may write", 01755, true, true},
    };
    int n = 0;
    for (const bool linkToFolder : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (linkToFolder ? ", to a folder" : ", to a file"));
            const std::string k = std::to_string(n++);
            const std::filesystem::path folder = dir / ("shared" + k);
            const std::filesystem::path privateFolder = dir / ("private" + k);
            std::filesystem::create_directory(privateFolder);
            ASSERT_EQ(::chmod(privateFolder.c_str(), 0700), 0);
            const std::string victim = (privateFolder / "precious.txt").string();
            writeText(victim, "mine");
            std::filesystem::create_directory(folder);
            ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
            const std::string link = (folder / (linkToFolder ? "dirlink" : "plot.png")).string();
            std::filesystem::create_symlink(linkToFolder ? privateFolder.string() : victim, link);
            if (c.linkOfAnother) {
                ASSERT_EQ(::lchown(link.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
            }
            const std::string written = linkToFolder ? link + "/precious.txt" : link;

            const FileOutcome outcome = replaceFile(written, std::string_view("new"));
            EXPECT_TRUE(std::filesystem::is_symlink(link));
            if (c.followed) {
                EXPECT_TRUE(outcome) << outcome.error;
                EXPECT_EQ(readText(victim), "new");
            } else {
                EXPECT_EQ(outcome.error,
                          written + (linkToFolder ? " leads through another user's link in a "
                                                    "shared folder: not followed"
                                                  : " is another user's link in a shared "
                                                    "folder: not followed"));
                EXPECT_EQ(checkReplaceable(written).error, outcome.error);
                EXPECT_EQ(readText(victim), "mine");
            }
            EXPECT_EQ(namesIn(privateFolder), std::vector<std::string>{"precious.txt"});
        }
    }
}

// Paths written in the many ways a user or a script gives them name the same file.
TEST_F(Refusal, PathsWithDotsLinksAndSlashesReachTheFileTheyName) {
    std::filesystem::create_directories(dir / "a/b");
    std::filesystem::create_symlink("a/b", dir / "toB");
    std::filesystem::create_symlink("../b/", dir / "a/b/up");
    for (const std::string name :
         {"a/b/f.txt", "a//b/./f.txt", "a/b/../b/f.txt", "toB/f.txt", "toB/up/f.txt"}) {
        SCOPED_TRACE(name);
        std::filesystem::remove(dir / "a/b/f.txt");
        const FileOutcome outcome = replaceFile(path(name), std::string_view(name));
        ASSERT_TRUE(outcome) << outcome.error;
        EXPECT_EQ(readText(dir / "a/b/f.txt"), name);
    }
    std::filesystem::current_path(dir / "a");
    EXPECT_TRUE(replaceFile("b/rel.txt", std::string_view("r")));
    EXPECT_TRUE(replaceFile("rel.txt", std::string_view("r")));
    std::filesystem::current_path(dir / "a/b");
    EXPECT_TRUE(replaceFile("../up.txt", std::string_view("u")));
    std::filesystem::current_path("/");
    EXPECT_EQ(namesIn(dir / "a"), (std::vector<std::string>{"b", "rel.txt", "up.txt"}));
    EXPECT_EQ(replaceFile(path("missing/f.txt"), std::string_view("x")).error,
              "Cannot write " + path("missing/f.txt") + ": No such file or directory");
    EXPECT_EQ(replaceFile(path("a/b/f.txt/g"), std::string_view("x")).error,
              "Cannot write " + path("a/b/f.txt/g") + ": Not a directory");
}

TEST_F(Refusal, ALinkLeadingThroughAnotherUsersLinkIsRefused) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's link can only be made by root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    std::filesystem::create_directory(dir / "shared");
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    writeText(path("victim"), "mine");
    std::filesystem::create_symlink(path("victim"), path("shared/trap"));
    ASSERT_EQ(::lchown(path("shared/trap").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    std::filesystem::create_symlink("shared/trap", path("mine.png"));
    EXPECT_FALSE(replaceFile(path("mine.png"), std::string_view("new")));
    EXPECT_EQ(readText(path("victim")), "mine");
}

TEST_F(Refusal, RootReplacingAnotherUsersFileKeepsItsOwner) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can replace another user's file";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    writeText(path("theirs.rtg"), "old");
    ASSERT_EQ(::chown(path("theirs.rtg").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_TRUE(replaceFile(path("theirs.rtg"), std::string_view("new")));
    struct stat after {};
    ASSERT_EQ(::stat(path("theirs.rtg").c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, nobody->pw_uid);
    EXPECT_EQ(readText(path("theirs.rtg")), "new");
}

// A save killed midway leaves its temporary file; the next save into the folder, or the start
// on the data folder, removes it, and nothing that is not ours or whose maker still runs.
TEST_F(TempDirTest, TemporaryFilesOfKilledSavesAreRemovedAndNothingElse) {
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = std::to_string(gone);
    const std::string alive = std::to_string(::getppid());
    const std::vector<std::string> stale{"scan.rtg.tmp" + dead + "-0",
                                         "safety.rtg.tmp" + dead + "-17"};
    std::vector<std::string> kept{"scan.rtg.tmp" + alive + "-0", // its save still runs
                                  "notes.tmp" + dead,            // named as no file of ours
                                  "notes.tmp" + dead + "-1x", ".tmp" + dead + "-1", "scan.rtg"};
    for (const auto& name : stale)
        writeText(path(name), "stale");
    for (const auto& name : kept)
        writeText(path(name), "kept");
    std::filesystem::create_directory(path("folder.tmp" + dead + "-2"));
    std::filesystem::create_symlink("scan.rtg", path("link.tmp" + dead + "-3"));
    kept.insert(kept.end(), {"folder.tmp" + dead + "-2", "link.tmp" + dead + "-3"});
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        kept.push_back("theirs.rtg.tmp" + dead + "-4");
        writeText(path(kept.back()), "theirs");
        ASSERT_EQ(::chown(path(kept.back()).c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    std::sort(kept.begin(), kept.end());

    ASSERT_TRUE(replaceFile(path("scan.rtg"), std::string_view("new")));
    EXPECT_EQ(namesIn(dir), kept);

    writeText(path(stale[1]), "stale");
    removeStaleTemporaryFiles(dir.string());
    EXPECT_EQ(namesIn(dir), kept);
}

} // namespace
