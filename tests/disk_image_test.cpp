#include "datafile/disk_image.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/scratch_drive.h"

namespace tw::test {
namespace {

constexpr std::size_t Sector = 512;

// The first sector of a FAT file system as mkfs.fat writes it: the jump,
// 512 bytes a sector, 1 sector a cluster, 1 reserved sector, 2 FATs.
std::string FatBootSector() {
    std::string s(Sector, '\0');
    s[0] = '\xEB';
    s[1] = '\x3C';
    s[2] = '\x90';
    s[11] = 0;
    s[12] = 2;
    s[13] = 1;
    s[14] = 1;
    s[16] = 2;
    s[510] = '\x55';
    s[511] = '\xAA';
    return s;
}

// A master boot record with one partition of `type` from sector `start`.
std::string MasterBootRecord(unsigned char type, std::uint32_t start) {
    std::string s(Sector, '\0');
    s[446 + 4] = static_cast<char>(type);
    for (int i = 0; i < 4; ++i) s[446 + 8 + i] = static_cast<char>((start >> (8 * i)) & 0xFF);
    s[510] = '\x55';
    s[511] = '\xAA';
    return s;
}

TEST(DiskImage, FindsWhereTheFatFileSystemStarts) {
    const std::string fat = FatBootSector();
    std::string notFat = fat;
    notFat[13] = 3;  // no FAT has 3 sectors a cluster
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::uint64_t> start;  // nothing: refused
    };
    const Case cases[] = {
        {"a floppy or superfloppy", fat + std::string(Sector, '\0'), 0},
        {"a FAT16 partition at sector 2048",
         MasterBootRecord(0x06, 2048) + std::string(2047 * Sector, '\0') + fat, 2048 * Sector},
        {"a FAT32 (LBA) partition at sector 1", MasterBootRecord(0x0C, 1) + fat, Sector},
        {"a Linux partition", MasterBootRecord(0x83, 1) + fat, std::nullopt},
        {"a FAT type over no FAT", MasterBootRecord(0x0E, 1) + notFat, std::nullopt},
        {"a FAT type past the end", MasterBootRecord(0x04, 9), std::nullopt},
        {"a bad boot sector", notFat, std::nullopt},
        {"no signature", std::string(Sector, '\0'), std::nullopt},
        {"shorter than a sector", "MZ", std::nullopt},
    };
    for (const Case& c : cases) {
        ScratchDrive drive;
        drive.Put("disk.img", c.bytes);
        const std::string image = (drive.dir / "disk.img").string();
        const Result<std::uint64_t, std::string> found = FindFatVolume(image);
        EXPECT_EQ(found.Ok(), c.start.has_value()) << c.what;
        if (found.Ok() && c.start) {
            EXPECT_EQ(found.Value(), *c.start) << c.what;
        } else if (!found.Ok()) {
            EXPECT_EQ(found.Error(), "not a FAT disk image") << c.what;
        }
    }
}

TEST(DiskImage, MappingAnImageSetsTheDriveOnlyWhenItIsOne) {
    ScratchDrive drive;
    drive.Put("fat.img", FatBootSector());
    drive.Put("text.img", "hello");
    DriveMap drives;
    EXPECT_FALSE(UsesDiskImages(drives));
    EXPECT_FALSE(MapImageDrive(drives, 'd', (drive.dir / "text.img").string()).Ok());
    EXPECT_TRUE(drives.hostDir['D' - 'A'].empty());
    EXPECT_FALSE(MapImageDrive(drives, 'D', (drive.dir / "gone.img").string()).Ok());
    ASSERT_TRUE(MapImageDrive(drives, 'd', (drive.dir / "fat.img").string()).Ok());
    EXPECT_EQ(drives.hostDir['D' - 'A'], (drive.dir / "fat.img").string());
    EXPECT_EQ(drives.imageOffset['D' - 'A'], std::uint64_t{0});
    EXPECT_TRUE(UsesDiskImages(drives));
}

}  // namespace
}  // namespace tw::test
