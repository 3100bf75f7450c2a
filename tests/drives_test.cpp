#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "console/console.h"
#include "datafile/data_file.h"
#include "datafile/drives.h"
#include "support/scratch_drive.h"

namespace tw::test {
namespace {

TEST(Drives, DosPathsResolveInsideTheMappedDirectory) {
    ScratchDrive drive;
    drive.Put("ondix/Jukebox.dat", "x");
    drive.Put("ondix/songs/a.dat", "x");
    drive.Put("ondix/songs/A.DAT", "x");
    drive.Put("ondix/songs/A.dat", "x");
    drive.Put("ondix/m\xc3\xbcsik.dat", "x");  // "musik" with u-umlaut, in UTF-8
    const std::string c = drive.dir.string();
    struct Case {
        const char* dos;
        std::string host;  // empty when an error is expected
        bool exists;
        int error;
    };
    const Case cases[] = {
        {"C:\\ONDIX\\JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, 0},  // case ignored
        {"c:\\ondix\\jukebox.dat", c + "/ondix/Jukebox.dat", true, 0},
        {"C:/ONDIX/JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, 0},          // "/" is "\"
        {"C:\\\\ONDIX\\\\\\JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, 0},  // empty parts
        {"C:ONDIX\\JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, 0},
        {"C:\\ONDIX\\.\\SONGS\\..\\JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, 0},
        {"C:\\..\\..\\ONDIX\\JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, 0},  // stops at C:
        // Exact name first, then the first in byte order.
        {"C:\\ONDIX\\SONGS\\a.dat", c + "/ondix/songs/a.dat", true, 0},
        {"C:\\ONDIX\\SONGS\\A.dat", c + "/ondix/songs/A.dat", true, 0},
        {"C:\\ONDIX\\SONGS\\a.DAT", c + "/ondix/songs/A.DAT", true, 0},
        // Code page 437 characters are their UTF-8 on the host.
        {"C:\\ONDIX\\M\x81SIK.DAT", c + "/ondix/m\xc3\xbcsik.dat", true, 0},
        {"C:\\ONDIX\\CAF\x90\xC4.DAT", c + "/ondix/CAF\xc3\x89\xe2\x94\x80.DAT", false, 0},
        // A new file keeps the name as written.
        {"C:\\ONDIX\\NEW.DAT", c + "/ondix/NEW.DAT", false, 0},
        {"C:\\ONDIX\\..\\..\\NEW.DAT", c + "/NEW.DAT", false, 0},
        {"C:\\", c, true, 0},
        {"C:\\ONDIX\\..\\..\\ETC\\PASSWD", "", false, Err::PathNotFound},
        {"C:\\MISSING\\JUKEBOX.DAT", "", false, Err::PathNotFound},
        {"C:\\ONDIX\\JUKEBOX.DAT\\X", "", false, Err::PathNotFound},  // a file is no directory
        {"D:\\ONDIX\\JUKEBOX.DAT", "", false, Err::PathNotFound},     // not mapped
        {"\\ONDIX\\JUKEBOX.DAT", "", false, Err::PathNotFound},       // no drive
        {"1:\\ONDIX", "", false, Err::PathNotFound},
        {"", "", false, Err::PathNotFound},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dos);
        ResolvedPath r = ResolveDosPath(drive.drives, k.dos);
        EXPECT_EQ(r.error, k.error);
        if (k.error) continue;
        EXPECT_EQ(r.hostPath, k.host);
        EXPECT_EQ(r.exists, k.exists);
    }
}

TEST(Drives, ANewFileIsCreatedWithTheNameAsShown) {
    ScratchDrive drive;
    std::filesystem::create_directory(drive.dir / "ondix");
    ASSERT_EQ(WriteNewDataFile(drive.drives, "C:\\ONDIX", "MYLIST.DAT"), 0);
    EXPECT_TRUE(drive.Has("ondix/MYLIST.DAT"));
    // Written again, it is found and replaced, not made a second time.
    ASSERT_EQ(WriteNewDataFile(drive.drives, "C:\\ondix", "mylist.dat"), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.dir / "ondix"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Drives, OtherLettersExistOnlyWhenMapped) {
    ScratchDrive c, d;
    d.Put("SONGS/LIST.DAT", "x");
    DriveMap drives = c.drives;
    EXPECT_EQ(ResolveDosPath(drives, "D:\\SONGS\\LIST.DAT").error, Err::PathNotFound);
    drives.hostDir['D' - 'A'] = d.dir.string() + "/";  // a trailing slash is fine
    ResolvedPath r = ResolveDosPath(drives, "d:\\songs\\list.dat");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.hostPath, d.dir.string() + "/SONGS/LIST.DAT");
    // A drive whose directory has gone away has no paths.
    drives.hostDir['E' - 'A'] = (d.dir / "GONE").string();
    EXPECT_EQ(ResolveDosPath(drives, "E:\\LIST.DAT").error, Err::PathNotFound);
}

// Every host failure is told with a message of the data file's own.
TEST(Drives, HostErrorsGiveDataFileMessages) {
    const int fileMessages[] = {Err::FileNotFound,     Err::PathNotFound, Err::PathFileAccessError,
                                Err::PermissionDenied, Err::DiskNotReady, Err::DiskMediaError,
                                Err::DeviceIOError,    Err::TooManyFiles, Err::DiskFull,
                                Err::DeviceFault};
    for (int e = 1; e < 134; ++e) {
        for (int fallback : {Err::FileNotFound, Err::DeviceIOError}) {
            const int n = ErrorFromErrno(e, fallback);
            EXPECT_NE(std::find(std::begin(fileMessages), std::end(fileMessages), n),
                      std::end(fileMessages))
                << "errno " << e << " gives " << ErrorMessage(n);
        }
    }
}

// Links inside a drive were put there by whoever owns its directory, like
// the drive mapping itself, so they are followed, also out of the drive.
TEST(Drives, SymbolicLinksInTheDriveAreFollowed) {
    ScratchDrive drive, elsewhere;
    elsewhere.Put("music/LIST.DAT", "A\r\n");
    std::filesystem::create_directory_symlink(elsewhere.dir / "music", drive.dir / "MUSIC");
    SongTable t;
    LoadResult r = LoadSongTable(t, drive.drives, "C:\\MUSIC", "LIST.DAT");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(t.SongCount, 1);
    EXPECT_EQ(r.hostPath, drive.dir.string() + "/MUSIC/LIST.DAT");
}

}  // namespace
}  // namespace tw::test
