/*
 * Checks where SaveUnsavedChanges puts an edited table when the program ends early, and what
 * EmergencySaveReport tells about it. A table counts as unsaved when its ContentHash differs from
 * the savedHash kept with it. The changes go to a new file beside the data file, or to the home
 * directory when that fails, or nowhere when both fail. EditedFile sets up each case with a
 * scratch drive and a scratch HOME, so no test writes to the real home directory.
 */
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "datafile/data_file.h"
#include "datafile/emergency_save.h"
#include "support/scratch_drive.h"

namespace tw::test {
namespace {

namespace fs = std::filesystem;

const std::string Loaded = "SONG1   Dawn\r\nSONG2   Dusk\r\n";

// A drive with ONDIX/jukebox.dat on it (lower case on the host, as found),
// a home directory of its own, and the table of an edit loaded from it.
struct EditedFile {
    ScratchDrive drive;
    ScratchDrive home;
    EditedTable edited;
    // HOME belongs to the whole process, so the old value is kept here for the destructor to put
    // back.
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";

    EditedFile() {
        drive.Put("ONDIX/jukebox.dat", Loaded);
        LoadResult r = LoadSongTable(edited.table, drive.drives, "C:\\ONDIX", "JUKEBOX.DAT");
        EXPECT_TRUE(r.Ok());
        // The resolved path has the host's spelling, which is why the save files below are named
        // after jukebox.dat in lower case.
        edited.hostPath = r.Value().hostPath;
        // Taken right after loading, so the table starts out as having nothing unsaved.
        edited.savedHash = ContentHash(edited.table);
        setenv("HOME", home.dir.c_str(), 1);
    }
    ~EditedFile() { setenv("HOME", oldHome.c_str(), 1); }
    // Replaces the second song, so songCount stays 2 and the difference lies in the text alone.
    void Change() { edited.table.slot[2] = "SONG3   Noon"; }
    // Formats the table as it is now, so it has to be called after Change to give the bytes of the
    // changed table.
    std::string Expected() const { return FormatDataFile(edited.table); }
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The permission bits without the file type. If stat fails, the zeroed struct gives 0, which no
// test takes for 0600.
unsigned ModeOf(const fs::path& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

TEST(EmergencySave, NothingIsWrittenWhenTheTableIsAsLoadedOrSaved) {
    EditedFile f;
    EmergencySave s = SaveUnsavedChanges(f.edited);
    EXPECT_EQ(s.outcome, EmergencySave::Outcome::NothingUnsaved);
    EXPECT_EQ(EmergencySaveReport(s), "");

    // Changed, then saved: nothing left to keep.
    f.Change();
    // The file on disk still has the old songs; setting the hash is enough, since it alone decides
    // what counts as saved.
    f.edited.savedHash = ContentHash(f.edited.table);
    EXPECT_EQ(SaveUnsavedChanges(f.edited).outcome, EmergencySave::Outcome::NothingUnsaved);
    EXPECT_FALSE(f.drive.Has("ONDIX/jukebox.dat.save"));
}

// Any change counts, also one that a save would write the same way.
TEST(EmergencySave, TheContentHashTellsTablesApart) {
    SongTable a;
    a.slot[1] = "SONG1   Dawn";
    a.songCount = 1;
    SongTable b = a;
    EXPECT_EQ(ContentHash(a), ContentHash(b));
    // The third change fills a slot beyond songCount, so unused slots count too. The fourth moves
    // the same text to another slot, so the position counts as well.
    const std::function<void(SongTable&)> changes[] = {
        [](SongTable& t) { t.slot[1] = "SONG1   Dusk"; },
        [](SongTable& t) { t.songCount = 2; },
        [](SongTable& t) { t.slot[2] = "SONG1   Dawn"; },
        [](SongTable& t) { std::swap(t.slot[1], t.slot[2]); },
    };
    for (const auto& change : changes) {
        // Starts again from the original, so that each change is tested by itself.
        b = a;
        change(b);
        EXPECT_NE(ContentHash(a), ContentHash(b));
    }
}

TEST(EmergencySave, ChangesGoToANewFileBesideTheDataFile) {
    EditedFile f;
    f.Change();
    EmergencySave s = SaveUnsavedChanges(f.edited);
    const fs::path saved = f.drive.dir / "ONDIX/jukebox.dat.save";
    ASSERT_EQ(s.outcome, EmergencySave::Outcome::Written);
    EXPECT_EQ(fs::path(s.savedTo), saved);
    EXPECT_EQ(ReadFile(saved), f.Expected());
    // Readable and writable by the owner alone.
    EXPECT_EQ(ModeOf(saved), 0600u);
    EXPECT_EQ(f.drive.Read("ONDIX/jukebox.dat"), Loaded);
    EXPECT_EQ(EmergencySaveReport(s), "tunewright: the changes to " +
                                          (f.drive.dir / "ONDIX/jukebox.dat").string() +
                                          " that were not saved are in " + saved.string() + "\n");
}

TEST(EmergencySave, ExistingSaveFilesAreNeverOverwritten) {
    EditedFile f;
    f.drive.Put("ONDIX/jukebox.dat.save", "first");
    f.drive.Put("ONDIX/jukebox.dat.save.1", "second");
    // A link in the way is not followed either.
    fs::create_symlink("../elsewhere", f.drive.dir / "ONDIX/jukebox.dat.save.2");
    f.Change();
    EmergencySave s = SaveUnsavedChanges(f.edited);
    ASSERT_EQ(s.outcome, EmergencySave::Outcome::Written);
    // The plain name, .1 and .2 are taken, the last by a link that leads nowhere, so .3 is the
    // first free one.
    EXPECT_EQ(fs::path(s.savedTo), f.drive.dir / "ONDIX/jukebox.dat.save.3");
    EXPECT_EQ(f.drive.Read("ONDIX/jukebox.dat.save.3"), f.Expected());
    EXPECT_EQ(f.drive.Read("ONDIX/jukebox.dat.save"), "first");
    EXPECT_EQ(f.drive.Read("ONDIX/jukebox.dat.save.1"), "second");
    // Writing through the link would have created this file, since the link leads from ONDIX up to
    // the drive's root.
    EXPECT_FALSE(f.drive.Has("elsewhere"));
}

// Runs in a child: root writes anywhere, so the child becomes nobody when
// it runs as root, and the directory then refuses it for real.
[[noreturn]] void SaveAsAnUnprivilegedUser(const EditedTable& edited) {
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        // The group goes first: after setuid the process may no longer change it. Status 2 keeps a
        // failed switch of user apart from a failed save, which gives 1.
        if (!nobody || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    }
    EmergencySave s = SaveUnsavedChanges(edited);
    // _exit skips the exit handlers that the child has inherited from the test process.
    _exit(s.outcome == EmergencySave::Outcome::Written ? 0 : 1);
}

TEST(EmergencySave, ADirectoryThatCannotBeWrittenSendsTheChangesHome) {
    EditedFile f;
    f.Change();
    // Opened to everybody, so that nobody can reach the directories and write in home. ONDIX is
    // then closed on its own, which has to come after this loop.
    for (const fs::path& d : {f.drive.dir, f.drive.dir / "ONDIX", f.home.dir})
        chmod(d.c_str(), 0777);
    chmod((f.drive.dir / "ONDIX").c_str(), 0555);
    // The save runs in a child process, so its result is seen here through the exit status and the
    // files left on disk.
    EXPECT_EXIT(SaveAsAnUnprivilegedUser(f.edited), testing::ExitedWithCode(0), "");
    EXPECT_EQ(ReadFile(f.home.dir / "jukebox.dat.save"), f.Expected());
    EXPECT_EQ(ModeOf(f.home.dir / "jukebox.dat.save"), 0600u);
    EXPECT_FALSE(f.drive.Has("ONDIX/jukebox.dat.save"));
    // Makes the directory writable again, so that its files can be removed.
    chmod((f.drive.dir / "ONDIX").c_str(), 0755);
}

TEST(EmergencySave, ADirectoryGoneSendsTheChangesHomeAndNowhereSaysSo) {
    {
        EditedFile f;
        f.Change();
        fs::rename(f.drive.dir / "ONDIX", f.drive.dir / "MOVED");
        EmergencySave s = SaveUnsavedChanges(f.edited);
        ASSERT_EQ(s.outcome, EmergencySave::Outcome::Written);
        EXPECT_EQ(ReadFile(f.home.dir / "jukebox.dat.save"), f.Expected());
    }
    EditedFile f;
    f.Change();
    fs::remove_all(f.drive.dir / "ONDIX");
    // Comes after the constructor, which sets HOME itself. With ONDIX removed too, neither place
    // can take the file.
    setenv("HOME", (f.home.dir / "missing").c_str(), 1);
    EmergencySave s = SaveUnsavedChanges(f.edited);
    EXPECT_EQ(s.outcome, EmergencySave::Outcome::NotWritten);
    EXPECT_EQ(EmergencySaveReport(s), "tunewright: the changes to " +
                                          (f.drive.dir / "ONDIX/jukebox.dat").string() +
                                          " that were not saved could not be written "
                                          "(No such file or directory)\n");
}

}  // namespace
}  // namespace tw::test
