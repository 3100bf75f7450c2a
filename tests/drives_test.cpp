#include <algorithm>
#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "console/console.h"
#include "datafile/data_file.h"
#include "datafile/drives.h"
#include "datafile/error_from_errno.h"
#include "support/results.h"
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
        std::optional<ErrorNumber> error;
    };
    const Case cases[] = {
        {"C:\\ONDIX\\JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, {}},  // case ignored
        {"c:\\ondix\\jukebox.dat", c + "/ondix/Jukebox.dat", true, {}},
        {"C:/ONDIX/JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, {}},          // "/" is "\"
        {"C:\\\\ONDIX\\\\\\JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, {}},  // empty parts
        {"C:ONDIX\\JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, {}},
        {"C:\\ONDIX\\.\\SONGS\\..\\JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, {}},
        {"C:\\..\\..\\ONDIX\\JUKEBOX.DAT", c + "/ondix/Jukebox.dat", true, {}},  // stops at C:
        // Exact name first, then the first in byte order.
        {"C:\\ONDIX\\SONGS\\a.dat", c + "/ondix/songs/a.dat", true, {}},
        {"C:\\ONDIX\\SONGS\\A.dat", c + "/ondix/songs/A.dat", true, {}},
        {"C:\\ONDIX\\SONGS\\a.DAT", c + "/ondix/songs/A.DAT", true, {}},
        // Code page 437 characters are their UTF-8 on the host.
        {"C:\\ONDIX\\M\x81SIK.DAT", c + "/ondix/m\xc3\xbcsik.dat", true, {}},
        {"C:\\ONDIX\\CAF\x90\xC4.DAT", c + "/ondix/CAF\xc3\x89\xe2\x94\x80.DAT", false, {}},
        // A new file keeps the name as written.
        {"C:\\ONDIX\\NEW.DAT", c + "/ondix/NEW.DAT", false, {}},
        {"C:\\ONDIX\\..\\..\\NEW.DAT", c + "/NEW.DAT", false, {}},
        {"C:\\", c, true, {}},
        {"C:\\ONDIX\\..\\..\\ETC\\PASSWD", "", false, ErrorNumber::PathNotFound},
        {"C:\\MISSING\\JUKEBOX.DAT", "", false, ErrorNumber::PathNotFound},
        {"C:\\ONDIX\\JUKEBOX.DAT\\X", "", false,
         ErrorNumber::PathNotFound},                                       // a file is no directory
        {"D:\\ONDIX\\JUKEBOX.DAT", "", false, ErrorNumber::PathNotFound},  // not mapped
        {"\\ONDIX\\JUKEBOX.DAT", "", false, ErrorNumber::PathNotFound},    // no drive
        {"1:\\ONDIX", "", false, ErrorNumber::PathNotFound},
        {"", "", false, ErrorNumber::PathNotFound},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.dos);
        Result<ResolvedPath> r = ResolveDosPath(drive.drives, k.dos);
        EXPECT_EQ(ErrorOf(r), k.error);
        if (k.error || !r.Ok()) continue;
        EXPECT_EQ(r.Value().hostPath, k.host);
        EXPECT_EQ(r.Value().exists, k.exists);
    }
}

TEST(Drives, ANewFileIsCreatedWithTheNameAsShown) {
    ScratchDrive drive;
    std::filesystem::create_directory(drive.dir / "ondix");
    ASSERT_TRUE(WriteNewDataFile(drive.drives, "C:\\ONDIX", "MYLIST.DAT").Ok());
    EXPECT_TRUE(drive.Has("ondix/MYLIST.DAT"));
    // Written again, it is found and replaced, not made a second time.
    ASSERT_TRUE(WriteNewDataFile(drive.drives, "C:\\ondix", "mylist.dat").Ok());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drive.dir / "ondix"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Drives, OtherLettersExistOnlyWhenMapped) {
    ScratchDrive c, d;
    d.Put("SONGS/LIST.DAT", "x");
    DriveMap drives = c.drives;
    EXPECT_EQ(ErrorOf(ResolveDosPath(drives, "D:\\SONGS\\LIST.DAT")), ErrorNumber::PathNotFound);
    drives.hostDir['D' - 'A'] = d.dir.string() + "/";  // a trailing slash is fine
    Result<ResolvedPath> r = ResolveDosPath(drives, "d:\\songs\\list.dat");
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.Value().hostPath, d.dir.string() + "/SONGS/LIST.DAT");
    // A drive whose directory has gone away has no paths.
    drives.hostDir['E' - 'A'] = (d.dir / "GONE").string();
    EXPECT_EQ(ErrorOf(ResolveDosPath(drives, "E:\\LIST.DAT")), ErrorNumber::PathNotFound);
}

// Every host failure is told with a message of the data file's own.
TEST(Drives, HostErrorsGiveDataFileMessages) {
    const ErrorNumber fileMessages[] = {
        ErrorNumber::FileNotFound,     ErrorNumber::PathNotFound, ErrorNumber::PathFileAccessError,
        ErrorNumber::PermissionDenied, ErrorNumber::DiskNotReady, ErrorNumber::DiskMediaError,
        ErrorNumber::DeviceIOError,    ErrorNumber::TooManyFiles, ErrorNumber::DiskFull,
        ErrorNumber::DeviceFault};
    for (int e = 1; e < 134; ++e) {
        for (ErrorNumber fallback : {ErrorNumber::FileNotFound, ErrorNumber::DeviceIOError}) {
            const ErrorNumber n = ErrorFromErrno(e, fallback);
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
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(t.songCount, 1);
    EXPECT_EQ(r.Value().hostPath, drive.dir.string() + "/MUSIC/LIST.DAT");
}

}  // namespace
}  // namespace tw::test
