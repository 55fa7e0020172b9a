// The order in which a save reaches the disk, recorded from the system calls themselves: this
// test program defines write, fsync and rename (forwarding to the C library's own), so the
// saves below call them instead. A save that renames before its data is synced can lose the
// old file and the new one in a power cut, though every other test passes.
#include "core/ReplaceFile.h"
#include "support/TempDir.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

namespace {

// One intercepted call, with descriptors and relative names already turned into full paths so that
// calls can be matched by file.
struct Call {
    std::string what; // "write", "sync" or "rename"
    std::string path; // for a rename, where from
    std::string to;
};

// Guards both the `recording` pointer and the vector it points to.
std::mutex recordingMutex;
// Null except while `recorded` runs a save, so calls made by the test framework at other times are
// forwarded without being noted.
std::vector<Call>* recording = nullptr;

// Asks /proc which file the descriptor is open on. `readlink` does not terminate its result, so
// the length it returns is used; a failure gives `?`, which matches no path looked for.
std::string fdPath(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target);
    return n > 0 ? std::string(target, std::size_t(n)) : "?";
}

// Resolves a name as the rename calls do: an absolute one stands as it is, others start at the
// working folder for `AT_FDCWD` or else at the open folder.
std::string atPath(int folder, const char* name) {
    if (name[0] == '/')
        return name;
    const std::string base =
        folder == AT_FDCWD ? std::filesystem::current_path().string() : fdPath(folder);
    return base + "/" + name;
}

void record(Call call) {
    std::lock_guard guard(recordingMutex);
    if (recording)
        recording->push_back(std::move(call));
}

// `RTLD_NEXT` finds the definition that comes after this program's own. Calling the function by
// its plain name would enter the replacement again without end.
template <class Function> Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

// The call is noted before it is forwarded, so the list shows the order in which calls were begun,
// including any that then fail.
ssize_t write(int fd, const void* bytes, size_t count) {
    record({"write", fdPath(fd), {}});
    return real<ssize_t (*)(int, const void*, size_t)>("write")(fd, bytes, count);
}
ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
    record({"write", fdPath(fd), {}});
    return real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite")(fd, bytes, count, offset);
}
// Goes through the `pwrite` above, which does the recording, so the call is noted once.
ssize_t pwrite64(int fd, const void* bytes, size_t count, off_t offset) {
    return pwrite(fd, bytes, count, offset);
}
int fsync(int fd) {
    record({"sync", fdPath(fd), {}});
    return real<int (*)(int)>("fsync")(fd);
}
// Counts as a sync just like `fsync`, as either one brings a file's data to the disk.
int fdatasync(int fd) {
    record({"sync", fdPath(fd), {}});
    return real<int (*)(int)>("fdatasync")(fd);
}
int rename(const char* from, const char* to) {
    record({"rename", atPath(AT_FDCWD, from), atPath(AT_FDCWD, to)});
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}
int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    record({"rename", atPath(fromFolder, from), atPath(toFolder, to)});
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromFolder, from, toFolder,
                                                                         to);
}
int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    record({"rename", atPath(fromFolder, from), atPath(toFolder, to)});
    return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(
        fromFolder, from, toFolder, to, flags);
}

} // extern "C"

namespace {

using kavro::test::TempDirTest;

// The lock is released while `save` runs, because `record` takes the same mutex and would
// otherwise block forever. The pointer is cleared before the vector is handed back, so later calls
// cannot touch it.
std::vector<Call> recorded(const std::function<void()>& save) {
    std::vector<Call> calls;
    {
        std::lock_guard guard(recordingMutex);
        recording = &calls;
    }
    save();
    std::lock_guard guard(recordingMutex);
    recording = nullptr;
    return calls;
}

std::ptrdiff_t firstIndex(const std::vector<Call>& calls,
                          const std::function<bool(const Call&)>& is) {
    const auto at = std::find_if(calls.begin(), calls.end(), is);
    return at == calls.end() ? -1 : at - calls.begin();
}

std::ptrdiff_t lastIndex(const std::vector<Call>& calls,
                         const std::function<bool(const Call&)>& is) {
    // Searches from the end and converts back to a forward index: with 5 calls and the match at
    // index 3, `rend() - at` is 4, and less one gives 3.
    const auto at = std::find_if(calls.rbegin(), calls.rend(), is);
    return at == calls.rend() ? -1 : calls.rend() - at - 1;
}

TEST_F(TempDirTest, ASaveSyncsItsDataBeforeTheNameIsReplacedAndTheFolderAfter) {
    // The folder is made canonical because /proc reports resolved paths; a link in the temporary
    // folder's path would keep the names from matching.
    const std::string target = std::filesystem::canonical(dir).string() + "/scan.rtg";
    const std::string bytes(10000, 'n');
    const auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    struct Case {
        const char* what;
        std::function<void()> save;
    };
    // The order matters: the first case creates the file that the second one then replaces.
    const Case cases[] = {
        {"a new file", [&] { ASSERT_TRUE(kavro::replaceFile(target, bytes)); }},
        {"over the old file", [&] { ASSERT_TRUE(kavro::replaceFile(target, bytes)); }},
        {"into room reserved before",
         [&] {
             // Only 100 bytes are reserved for 10000, so the commit also has to write beyond the
             // reserved room before it syncs.
             kavro::ReservedFile room(target, 100);
             ASSERT_TRUE(room.outcome());
             ASSERT_TRUE(room.commit(span));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Call> calls = recorded(c.save);
        const auto renamed = firstIndex(
            calls, [&](const Call& call) { return call.what == "rename" && call.to == target; });
        ASSERT_GE(renamed, 0) << "the file is renamed into place";
        // The temporary file's name is not known beforehand; it is learned from the source of the
        // rename onto the target.
        const std::string temporary = calls[std::size_t(renamed)].path;
        // The last write and the last sync are taken, so a write after the sync is noticed. A
        // missing sync gives -1 and fails the comparison with `wrote` as well.
        const auto wrote = lastIndex(calls, [&](const Call& call) {
            return call.what == "write" && call.path == temporary;
        });
        const auto synced = lastIndex(
            calls, [&](const Call& call) { return call.what == "sync" && call.path == temporary; });
        const auto folderSynced = lastIndex(calls, [&](const Call& call) {
            return call.what == "sync" && call.path == std::filesystem::canonical(dir).string();
        });
        EXPECT_GE(wrote, 0);
        EXPECT_GT(synced, wrote) << "the data is synced once all of it is written";
        EXPECT_LT(synced, renamed) << "and before its name replaces the old file";
        EXPECT_GT(folderSynced, renamed) << "the new name is synced too";
        EXPECT_EQ(kavro::test::readText(target), bytes);
    }
}

} // namespace
