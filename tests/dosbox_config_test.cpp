/*
 * Checks how the mount commands in a DOSBox configuration become a drive mapping, and which
 * configuration is chosen when several exist. Each test builds its own DosboxScratch, whose host
 * description points into a scratch drive, so paths are resolved against real files and
 * directories. Two tests pass configuration text to ReadDosboxMounts and compare the resulting
 * drives and warnings. The last adds configuration files in stages and calls FindDosboxConfig
 * between them, so each expectation depends on the files put before it.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafile/dosbox_config.h"
#include "support/fat_images.h"
#include "support/scratch_drive.h"

namespace tw::test {
namespace {

// A scratch home with directories dos, my dos, music, run (the current
// directory, holding games and hd.img) and the images fd.img, hd.img and
// cd.iso.
struct DosboxScratch {
    // The order of the members matters: home is taken from scratch and host from home, and members
    // are initialised in the order they are declared.
    ScratchDrive scratch;
    std::string home = scratch.dir.string();
    DosboxHost host{home, home + "/run", ""};

    DosboxScratch() {
        for (const char* dir : {"dos", "my dos", "music", "run/games"})
            std::filesystem::create_directories(scratch.dir / dir);
        // A floppy and a partitioned hard disk, as far as a drive reads them.
        for (const char* floppy : {"fd.img", "cd.iso"}) scratch.Put(floppy, FatBootSector());
        // The partition starts at sector 1, directly behind the boot record, which keeps the image
        // as small as it can be. The copy in run lets a bare hd.img resolve against the current
        // directory.
        for (const char* disk : {"hd.img", "run/hd.img"})
            scratch.Put(disk, MasterBootRecord(0x06, 1) + FatBootSector());
    }
};

// The drives of a mapping as "L=path" words, in letter order.
std::vector<std::string> Mapped(const DriveMap& drives) {
    // An empty hostDir entry means the letter is not mapped. Walking the slots by index gives
    // letter order whatever the order of the mounts, so slot 2 holding /x becomes C=/x and the
    // lists can be compared directly.
    std::vector<std::string> words;
    for (size_t i = 0; i < drives.hostDir.size(); ++i)
        if (!drives.hostDir[i].empty())
            words.push_back(std::string(1, static_cast<char>('A' + i)) + "=" + drives.hostDir[i]);
    return words;
}

TEST(DosboxConfig, MountLinesOfTheAutoexecSectionMapTheDrives) {
    const DosboxScratch s;
    const std::string h = s.home;
    struct Case {
        const char* what;
        std::string config;
        std::vector<std::string> drives;
    };
    // A relative path starts at the current directory and comes out with its dots resolved, so
    // ../music seen from run is music in the home. An option's own value must not be taken for the
    // path: in mount d -usecd 0 ~/music the 0 is skipped. The imgmount to number 2 names no drive
    // letter and adds nothing to the mapping.
    const Case cases[] = {
        {"home and $HOME",
         "[autoexec]\nmount c ~/dos\nmount d $HOME/music\n",
         {"C=" + h + "/dos", "D=" + h + "/music"}},
        {"${HOME}, a trailing slash and a drive colon",
         "[autoexec]\nmount c: ${HOME}/dos/\n",
         {"C=" + h + "/dos"}},
        {"relative to the current directory",
         "[autoexec]\nmount c games\nmount d ../music\n",
         {"C=" + h + "/run/games", "D=" + h + "/music"}},
        {"options before, between and after, any case",
         "[autoexec]\nMOUNT -t dir C ~/dos -label JUKE -freesize 100\n"
         "mount d -usecd 0 ~/music -ioctl\n",
         {"C=" + h + "/dos", "D=" + h + "/music"}},
        {"a quoted path with a blank",
         "[autoexec]\nmount c \"~/my dos\"\n",
         {"C=" + h + "/my dos"}},
        {"@, leading blanks and a CRLF file",
         "[sdl]\r\nfullscreen=false\r\n[AutoExec]\r\n   @mount c ~/dos\r\n  mount d ~/music \r\n",
         {"C=" + h + "/dos", "D=" + h + "/music"}},
        {"a later mount replaces, mount -u removes",
         "[autoexec]\nmount c ~/dos\nmount d ~/dos\nmount c ~/music\nmount -u d\n",
         {"C=" + h + "/music"}},
        {"imgmount of a floppy and of a hard disk",
         "[autoexec]\nimgmount a ~/fd.img -t floppy\nimgmount c hd.img -size 512,63,16,142\n"
         "imgmount 2 ~/hd.img -fs none\n",
         {"A=" + h + "/fd.img", "C=" + h + "/run/hd.img"}},
        {"imgmount -u", "[autoexec]\nimgmount a ~/fd.img\nimgmount -u a\n", {}},
        {"the first of several images",
         "[autoexec]\nimgmount a ~/fd.img ~/hd.img\n",
         {"A=" + h + "/fd.img"}},
        {"comments, other commands and other sections",
         "[dosbox]\nmount x ~/dos\n[autoexec]\n# mount y ~/dos\n%mount y ~/dos\nrem mount y ~/dos\n"
         "c:\ncd \\ondix\nmount\nmount c\nkeyb gr\n",
         {}},
        {"a section after autoexec ends it",
         "[autoexec]\nmount c ~/dos\n[sdl]\nmount d ~/dos\n",
         {"C=" + h + "/dos"}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DosboxDrives read = ReadDosboxMounts(c.config, "dosbox.conf", s.host);
        EXPECT_EQ(Mapped(read.drives), c.drives);
        // Lines that map nothing, such as comments, a bare mount or a mount without a path, must
        // be passed over silently.
        EXPECT_EQ(read.warnings, std::vector<std::string>{});
    }
}

TEST(DosboxConfig, MountsThatCannotBeMadeAreLeftOutWithAWarning) {
    const DosboxScratch s;
    const std::string h = s.home;
    const std::string config =
        "[autoexec]\r\n"
        "mount c ~/dos\r\n"
        "mount c ~/gone\r\n"               // 3: C: stays ~/dos
        "mount d ~/fd.img\r\n"             // 4
        "imgmount e ~/cd.iso\r\n"          // 5
        "imgmount e ~/hd.img -t iso\r\n"   // 6
        "imgmount f ~/dos\r\n"             // 7
        "imgmount g ~/none.img\r\n"        // 8
        "mount -t overlay c ~/music\r\n";  // 9
    const DosboxDrives read = ReadDosboxMounts(config, "my.conf", s.host);
    EXPECT_EQ(Mapped(read.drives), std::vector<std::string>{"C=" + h + "/dos"});
    // The order and the full wording are compared, with ~ already expanded and the name passed to
    // ReadDosboxMounts in front of the line number.
    const std::vector<std::string> warnings = {
        "my.conf:3: warning: " + h + "/gone: No such directory, drive C: left out",
        "my.conf:4: warning: " + h + "/fd.img: not a directory, drive D: left out",
        "my.conf:5: warning: " + h + "/cd.iso: a CD-ROM image, drive E: left out",
        "my.conf:6: warning: " + h + "/hd.img: a CD-ROM image, drive E: left out",
        "my.conf:7: warning: " + h + "/dos: not a disk image file, drive F: left out",
        "my.conf:8: warning: " + h + "/none.img: No such file, drive G: left out",
        "my.conf:9: warning: " + h + "/music: an overlay, drive C: kept as mounted before",
    };
    EXPECT_EQ(read.warnings, warnings);
}

TEST(DosboxConfig, TheNewestConfigurationOfTheFirstProgramIsFound) {
    const DosboxScratch s;
    const std::string h = s.home;
    const auto put = [&](const std::string& relative) { s.scratch.Put(relative, "[autoexec]\n"); };
    EXPECT_EQ(FindDosboxConfig(s.host), "");

    // Files are added from the least preferred place to the most preferred, so each new place must
    // win over those already there.
    put(".config/dosbox-x/dosbox-x.conf");
    EXPECT_EQ(FindDosboxConfig(s.host), h + "/.config/dosbox-x/dosbox-x.conf");
    put(".config/dosbox-x/dosbox-x-0.83.9.conf");
    put(".config/dosbox-x/dosbox-x-2024.03.01.conf");
    // A name with a version beats the plain dosbox-x.conf, and 2024.03.01 beats 0.83.9.
    EXPECT_EQ(FindDosboxConfig(s.host), h + "/.config/dosbox-x/dosbox-x-2024.03.01.conf");
    put(".var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf");
    EXPECT_EQ(FindDosboxConfig(s.host),
              h + "/.var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf");
    put(".config/dosbox/dosbox-staging.conf");
    EXPECT_EQ(FindDosboxConfig(s.host), h + "/.config/dosbox/dosbox-staging.conf");
    DosboxHost elsewhere = s.host;  // XDG_CONFIG_HOME moves DOSBox Staging's place
    elsewhere.xdgConfigHome = h + "/xdg";
    // Nothing exists under xdg, and the file in .config/dosbox no longer counts, so the choice
    // falls back to the one under .var/app.
    EXPECT_EQ(FindDosboxConfig(elsewhere),
              h + "/.var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf");

    put(".dosbox/dosbox-SVN.conf");
    EXPECT_EQ(FindDosboxConfig(s.host), h + "/.dosbox/dosbox-SVN.conf");
    // The newest version is neither first nor last to be written, so neither the order of creation
    // nor the file times can pick it by chance. The suffix counts too: 0.74-3 beats 0.74-2 and
    // plain 0.74, and a numbered file beats dosbox-SVN.conf.
    for (const char* v : {"0.74", "0.74-3", "0.74-2", "0.73"})
        put(std::string(".dosbox/dosbox-") + v + ".conf");
    EXPECT_EQ(FindDosboxConfig(s.host), h + "/.dosbox/dosbox-0.74-3.conf");
}

}  // namespace
}  // namespace tw::test
