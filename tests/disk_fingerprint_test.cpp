// Telling whether another program changed the data file: by its stamp
// alone once that has settled, by its bytes whenever the stamp differs.
#include "datafile/disk_fingerprint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "datafile/data_file.h"
#include "support/scratch_drive.h"

namespace tw::test {
namespace {

constexpr std::int64_t Second = 1'000'000'000, Millisecond = 1'000'000;

TEST(DiskFingerprint, AStampSettlesOnceTheFileClockMayHaveTicked) {
    // Times of an ext4 file, a FAT file (whole seconds) and one in tenths.
    const std::int64_t fine = 1'700'000'000 * Second + 123'456'789;
    const std::int64_t whole = 1'700'000'000 * Second;
    const std::int64_t tenths = whole + 300 * Millisecond;
    struct Case {
        const char* what;
        std::int64_t modified, changed, now;
        bool settled;
    } const cases[] = {
        {"fine, 50 ms on", fine, fine, fine + 50 * Millisecond, false},
        {"fine, 150 ms on", fine, fine, fine + 150 * Millisecond, true},
        {"whole seconds, 2 s on", whole, whole, whole + 2 * Second, false},
        {"whole seconds, 4 s on", whole, whole, whole + 4 * Second, true},
        {"tenths, 0.5 s on", tenths, tenths, tenths + 500 * Millisecond, false},
        {"tenths, 1.5 s on", tenths, tenths, tenths + 1500 * Millisecond, true},
        // A modification time set by hand after the last change.
        {"mtime ahead of ctime", fine + 10 * Second, fine, fine + 5 * Second, false},
        // A whole-second mtime next to a fine ctime waits as long as FAT's.
        {"whole mtime, fine ctime", whole, fine, fine + Second, false},
        {"a clock behind the file's", fine, fine, fine - Second, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StampSettled({1, 2, 3, c.modified, c.changed}, c.now), c.settled);
    }
}

struct stat StatOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Writes over the file's start, as a program that keeps the file does.
void Overwrite(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

// Polled with a bound: a file just written settles within 100 ms (3 s
// where the file system keeps whole seconds).
void WaitUntilSettled(const std::string& path) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!StampSettled(StampOf(StatOf(path)), WallClockNs()) &&
           std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The fingerprint a load takes of a settled file: with its stamp.
DiskFingerprint SettledLoad(const std::string& path) {
    SongTable table;
    const LoadResult load = LoadHostFile(table, path);
    EXPECT_TRUE(load.Ok());
    if (!load.Ok()) return {};
    EXPECT_EQ(load.Value().onDisk.stamp, std::optional(StampOf(StatOf(path))));
    return load.Value().onDisk;
}

TEST(DiskFingerprint, AnyWriteAfterASettledLoadIsSeenAndATouchIsNot) {
    const std::string loaded = "SONG1\r\nSONG2\r\n";
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
        DiskState state;
    } const cases[] = {
        {"untouched", [](const std::string&) {}, DiskState::AsLastSeen},
        {"touched",
         [](const std::string& path) {
             ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
         },
         DiskState::AsLastSeen},
        {"the same bytes in a new file",
         [&](const std::string& path) {
             const std::string other = path + ".new";
             WriteFile(other, loaded);
             ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
         },
         DiskState::AsLastSeen},
        // Only the change time tells: the size stays and the
        // modification time is put back.
        {"other bytes, size and mtime kept",
         [](const std::string& path) {
             const struct stat before = StatOf(path);
             Overwrite(path, "SONG3\r\nSONG4\r\n");
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         },
         DiskState::Changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDrive drive;
        const std::string path = (drive.dir / "JUKEBOX.DAT").string();
        WriteFile(path, loaded);
        WaitUntilSettled(path);
        DiskFingerprint onDisk = SettledLoad(path);
        c.change(path);
        EXPECT_EQ(CompareWithDisk(path, onDisk, {}), c.state);
    }
}

TEST(DiskFingerprint, BytesReadAndFoundTheSameGiveTheNewStampThatALaterWriteChanges) {
    ScratchDrive drive;
    const std::string path = (drive.dir / "JUKEBOX.DAT").string();
    WriteFile(path, "SONG1\r\n");
    WaitUntilSettled(path);
    DiskFingerprint onDisk = SettledLoad(path);
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), nullptr, 0), 0);
    WaitUntilSettled(path);
    const struct stat touched = StatOf(path);
    EXPECT_EQ(CompareWithDisk(path, onDisk, {}), DiskState::AsLastSeen);
    EXPECT_EQ(onDisk.stamp, std::optional(StampOf(touched)));

    Overwrite(path, "SONG2\r\n");
    const timespec times[2] = {touched.st_atim, touched.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(CompareWithDisk(path, onDisk, {}), DiskState::Changed);
}

}  // namespace
}  // namespace tw::test
