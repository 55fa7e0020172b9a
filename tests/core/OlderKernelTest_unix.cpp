// Saves on a kernel without openat2 (before 5.6, or a sandbox that forbids it): this test
// program defines syscall(), forwarding to the C library's, and answers openat2 with ENOSYS
// while asked to, so the save opens its folder a component at a time instead.
#include "core/ReplaceFile.h"
#include "support/TempDir.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>

namespace {

std::atomic<bool> withoutOpenat2{false};
std::atomic<int> openat2Calls{0};

} // namespace

extern "C" long syscall(long number, ...) {
    va_list arguments;
    va_start(arguments, number);
    long a[6];
    for (long& argument : a)
        argument = va_arg(arguments, long);
    va_end(arguments);
    if (number == SYS_openat2) {
        ++openat2Calls;
        if (withoutOpenat2) {
            errno = ENOSYS;
            return -1;
        }
    }
    using Syscall = long (*)(long, ...);
    static const auto real = reinterpret_cast<Syscall>(::dlsym(RTLD_NEXT, "syscall"));
    return real(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}

namespace {

using kavro::test::readText;
using kavro::test::TempDirTest;

TEST_F(TempDirTest, WithoutOpenat2TheFolderIsOpenedAComponentAtATime) {
    std::filesystem::create_directories(dir / "a/b");
    std::filesystem::create_symlink("a/b", dir / "toB");
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "without openat2" : "with openat2");
        withoutOpenat2 = older;
        openat2Calls = 0;
        for (const std::string name : {"a/b/f.txt", "toB/../b/g.txt", "top.txt"}) {
            SCOPED_TRACE(name);
            const kavro::FileOutcome outcome = kavro::replaceFile(path(name), name);
            EXPECT_TRUE(outcome) << outcome.error;
            EXPECT_EQ(readText(path(name)), name);
        }
        EXPECT_EQ(kavro::replaceFile(path("a/missing/f.txt"), std::string_view("x")).error,
                  "Cannot write " + path("a/missing/f.txt") + ": No such file or directory");
        EXPECT_GT(openat2Calls, 0) << "tried first";
    }
    withoutOpenat2 = false;
    // Relative to the working folder as well.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    withoutOpenat2 = true;
    EXPECT_TRUE(kavro::replaceFile("a/b/rel.txt", std::string_view("r")));
    EXPECT_TRUE(kavro::replaceFile("rel.txt", std::string_view("r")));
    withoutOpenat2 = false;
    std::filesystem::current_path(before);
    EXPECT_EQ(readText(dir / "a/b/rel.txt"), "r");
    EXPECT_EQ(readText(dir / "rel.txt"), "r");
}

} // namespace
