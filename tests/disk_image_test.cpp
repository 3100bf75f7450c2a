/*
 * Checks where in a disk image the FAT file system is found, and that an image without one never
 * becomes a drive. The first test writes made-up images to a scratch drive and compares the offset
 * FindFatVolume returns with the expected one. The second carries a single DriveMap through
 * failing and then succeeding MapImageDrive calls, so the order of its steps matters.
 */
#include "datafile/disk_image.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/fat_images.h"
#include "support/scratch_drive.h"

namespace tw::test {
namespace {

TEST(DiskImage, FindsWhereTheFatFileSystemStarts) {
    const std::string fat = FatBootSector();
    std::string notFat = fat;
    notFat[13] = 3;  // no FAT has 3 sectors a cluster
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<std::uint64_t> start;  // nothing: refused
    };
    // Offsets are in bytes from the start of the image. For the partition at sector 2048, the boot
    // record fills sector 0 and 2047 blank sectors follow, so the FAT starts at 2048 * Sector.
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
        // A case that wrongly succeeds has no start to compare with, and the check above has
        // already reported it.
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
    // The refused call must leave the slot empty, since a non-empty hostDir entry marks a mapped
    // drive.
    EXPECT_TRUE(drives.hostDir['D' - 'A'].empty());
    EXPECT_FALSE(MapImageDrive(drives, 'D', (drive.dir / "gone.img").string()).Ok());
    ASSERT_TRUE(MapImageDrive(drives, 'd', (drive.dir / "fat.img").string()).Ok());
    EXPECT_EQ(drives.hostDir['D' - 'A'], (drive.dir / "fat.img").string());
    EXPECT_EQ(drives.imageOffset['D' - 'A'], std::uint64_t{0});
    EXPECT_TRUE(UsesDiskImages(drives));
}

}  // namespace
}  // namespace tw::test
