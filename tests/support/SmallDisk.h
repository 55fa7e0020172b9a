#pragma once

#include "support/TempDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace kavro::test {

// A small file system of its own (a tmpfs) in `dir`, to be filled up: the way to make writes
// fail as on a full disk, for root and everything else alike. Mounting needs root (the CI
// runs as root); elsewhere the test is skipped, saying why.
class SmallDiskTest : public testing::Test {
protected:
    void SetUp() override {
        dir = makeTempDir("kavro-disk");
        ASSERT_FALSE(dir.empty());
        if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=512k,mode=0755") != 0)
            GTEST_SKIP() << "a small disk of its own needs a tmpfs mount, which needs root: "
                         << std::strerror(errno);
        mounted = true;
    }
    void TearDown() override {
        if (mounted)
            ::umount2(dir.c_str(), MNT_DETACH);
        std::filesystem::remove_all(dir);
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Fills the disk with a file of its own until about `spare` bytes are left.
    void fillLeaving(std::size_t spare) {
        const std::string filler = path(".filler");
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(fd, 0);
        const std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ASSERT_EQ(::ftruncate(fd, size > off_t(spare) ? size - off_t(spare) : 0), 0);
        ::close(fd);
    }
    std::size_t freeBytes() const {
        struct statvfs disk {};
        ::statvfs(dir.c_str(), &disk);
        return std::size_t(disk.f_bavail) * disk.f_frsize;
    }

    std::filesystem::path dir;
    bool mounted = false;
};

} // namespace kavro::test
