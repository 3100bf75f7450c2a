/*
 * Runs argument lists through ParseCommandLine and checks either the filled CommandLine or the
 * exact text of the refusal. Parse turns the returned Result into a bool plus an error string, so
 * the first test can assert success and read fields while the second asserts failure and compares
 * reasons. --drive accepts a directory that exists, so both tests make one on disk with TempDir.
 * The first test reuses one CommandLine; a successful parse replaces it whole, so options of an
 * earlier parse must not show later.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/command_line.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// `path` gets its value before the constructor body creates the directory. The process id keeps
// test processes running side by side apart, but two of these alive in one process would share the
// directory, and the first to go would delete it for both.
struct TempDir {
    fs::path path = fs::temp_directory_path() / ("tw-cmdline-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() { fs::remove_all(path); }
};

// The parse of `args` into `cl`, or false with its reason in `error`.
bool Parse(const std::vector<std::string>& args, CommandLine& cl, std::string& error) {
    Result<CommandLine, CommandLineError> parsed = ParseCommandLine(args);
    if (!parsed.Ok()) {
        // A refusal leaves `cl` as it was, and a success leaves `error` as it was.
        error = parsed.Error().reason;
        return false;
    }
    cl = std::move(parsed.Value());
    return true;
}

TEST(CommandLine, DefaultsAndGoodOptions) {
    TempDir d;
    CommandLine cl;
    std::string error;
    ASSERT_TRUE(Parse({}, cl, error));
    // Without --drive or --dosbox, C: stands for the current directory. hostDir is indexed by
    // letter, so 'C' - 'A' picks entry 2, and an empty entry is a letter with no directory.
    EXPECT_EQ(cl.drives.hostDir['C' - 'A'], fs::current_path().string());
    for (int i = 0; i < 26; ++i) {
        if (i != 'C' - 'A') {
            EXPECT_TRUE(cl.drives.hostDir[i].empty()) << char('A' + i);
        }
    }
    EXPECT_EQ(cl.sound, SoundOutput::Auto);
    EXPECT_FALSE(cl.asciiFrames);
    ASSERT_TRUE(Parse({"--ascii"}, cl, error)) << error;
    EXPECT_TRUE(cl.asciiFrames);

    const std::string dir = d.path.string();
    // The four ways to give a value are mixed here: next argument or after = for the long option,
    // next argument or attached for the short one. Lower-case letters count as capitals, and a
    // trailing / or /./ is dropped, so all four drives must equal `dir`. A closing -- with nothing
    // after it is accepted.
    ASSERT_TRUE(Parse({"--drive", "d=" + dir + "/", "--drive=C=" + dir, "-s", "off",
                       "-dZ=" + dir + "/./", "-d", "y=" + dir, "--"},
                      cl, error))
        << error;
    for (const char letter : {'C', 'D', 'Y', 'Z'}) EXPECT_EQ(cl.drives.hostDir[letter - 'A'], dir);
    EXPECT_EQ(cl.sound, SoundOutput::Off);

    // --sou is enough to mean --sound, but --so would fit --sort as well and is refused in the
    // next test.
    const std::vector<std::pair<std::vector<std::string>, SoundOutput>> sounds = {
        {{"--sound=auto"}, SoundOutput::Auto},
        {{"--sound", "device"}, SoundOutput::Device},
        {{"-sbell"}, SoundOutput::Bell},
        {{"--sou=off"}, SoundOutput::Off},  // a long option may be shortened
    };
    for (const auto& [args, want] : sounds) {
        ASSERT_TRUE(Parse(args, cl, error)) << args[0] << ": " << error;
        EXPECT_EQ(cl.sound, want) << args[0];
    }

    const std::vector<std::vector<std::string>> helpAndVersion = {
        {"-hV"}, {"--help", "--version"}, {"-h", "-V", "--"}};
    for (const auto& args : helpAndVersion) {
        ASSERT_TRUE(Parse(args, cl, error)) << args[0] << ": " << error;
        EXPECT_TRUE(cl.help && cl.version) << args[0];
    }

    struct Playlist {
        std::vector<std::string> args;
        PlaylistCommand command;
        std::string file;
    };
    // --json turns List into ListJson, and an operand becomes the file. After -- a word is an
    // operand even if it begins with a dash, as "-odd name" does.
    const Playlist playlists[] = {
        {{"--list"}, PlaylistCommand::List, ""},
        {{"--json", "--list", "A.DAT"}, PlaylistCommand::ListJson, "A.DAT"},
        {{"--check", "-d", "C=" + dir, "--", "-odd name"}, PlaylistCommand::Check, "-odd name"},
        {{"--fix", "ONDIX/JUKEBOX.DAT"}, PlaylistCommand::Fix, "ONDIX/JUKEBOX.DAT"},
        {{"--sort=file"}, PlaylistCommand::SortByFileName, ""},
        {{"--sort", "title", "A.DAT"}, PlaylistCommand::SortByTitle, "A.DAT"},
        {{"--missing", "--", "A.DAT"}, PlaylistCommand::Missing, "A.DAT"},
    };
    for (const Playlist& p : playlists) {
        ASSERT_TRUE(Parse(p.args, cl, error)) << p.args[0] << ": " << error;
        EXPECT_EQ(cl.playlist, p.command) << p.args[0];
        EXPECT_EQ(cl.file, p.file) << p.args[0];
    }
    ASSERT_TRUE(Parse({"-s", "off"}, cl, error));
    EXPECT_EQ(cl.playlist, std::nullopt);
    EXPECT_FALSE(cl.dosbox);
    EXPECT_FALSE(cl.printDrives);

    // With --dosbox, C: is what the configuration or --drive makes it.
    ASSERT_TRUE(Parse({"--dosbox", "--drives"}, cl, error)) << error;
    EXPECT_TRUE(cl.dosbox);
    EXPECT_EQ(cl.dosboxConfig, "");
    EXPECT_TRUE(cl.printDrives);
    EXPECT_TRUE(cl.drives.hostDir['C' - 'A'].empty());
    ASSERT_TRUE(Parse({"--dosbox=my.conf", "-d", "D=" + dir, "--list"}, cl, error));
    EXPECT_TRUE(cl.dosbox);
    EXPECT_EQ(cl.dosboxConfig, "my.conf");
    EXPECT_TRUE(cl.drives.hostDir['C' - 'A'].empty());
    EXPECT_EQ(cl.drives.hostDir['D' - 'A'], dir);

    EXPECT_EQ(cl.newFrom, "");

    // --new-from is no PlaylistCommand: the directory goes to newFrom as typed, backslash
    // included, and playlist stays unset.
    ASSERT_TRUE(Parse({"--new-from=C:\\SONGS", "A.DAT"}, cl, error)) << error;
    EXPECT_EQ(cl.playlist, std::nullopt);
    EXPECT_EQ(cl.newFrom, "C:\\SONGS");
    EXPECT_EQ(cl.file, "A.DAT");
    EXPECT_FALSE(cl.replace);
    // --replace may stand before the option it belongs to, so it can't be refused until the later
    // arguments are known.
    ASSERT_TRUE(Parse({"--replace", "--new-from", "songs"}, cl, error)) << error;
    EXPECT_EQ(cl.newFrom, "songs");
    EXPECT_EQ(cl.file, "");
    EXPECT_TRUE(cl.replace);
}

TEST(CommandLine, BadArgumentsAreRefusedWithTheReason) {
    TempDir d;
    const std::string dir = d.path.string();
    const std::string one =
        "--list, --check, --fix, --sort, --missing, --new-from and --drives go one at a time";
    // Each row pairs arguments with the full reason. An unknown option is quoted as typed, value
    // included, while a shortened one that is recognized is named in full: --vers=1 is reported as
    // '--version'. Asking for help or the version does not excuse a stray operand. The bytes C3 84
    // are one accented letter in UTF-8, which is no drive letter from A to Z.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"file.dat"}, "extra operand 'file.dat'"},
        {{"-h", "file.dat", "-V"}, "extra operand 'file.dat'"},
        {{"--", "-h"}, "extra operand '-h'"},
        {{"-"}, "extra operand '-'"},
        {{"--list", "A.DAT", "B.DAT"}, "extra operand 'B.DAT'"},
        {{"--check", "--fix"}, one},
        {{"--drives", "--list"}, one},
        {{"--drives", "A.DAT"}, "extra operand 'A.DAT'"},
        {{"--dosbox", "dosbox.conf"}, "extra operand 'dosbox.conf'"},  // only --dosbox=CONF
        {{"--sort=file", "--missing"}, one},
        {{"--new-from=songs", "--list"}, one},
        {{"--sort=name"}, "--sort wants file or title: \"name\""},
        {{"--sort"}, "option '--sort' requires an argument"},
        {{"--new-from"}, "option '--new-from' requires an argument"},
        {{"--new-from="}, "--new-from wants a directory"},
        {{"--replace"}, "--replace goes with --new-from"},
        {{"--replace", "--fix"}, "--replace goes with --new-from"},
        {{"--json", "--new-from=songs"}, "--json goes with --list"},
        {{"--missing", "A.DAT", "B.DAT"}, "extra operand 'B.DAT'"},
        {{"--json"}, "--json goes with --list"},
        {{"--json", "--check"}, "--json goes with --list"},
        {{"--json", "--drives"}, "--json goes with --list"},
        {{"-x"}, "invalid option -- 'x'"},
        {{"-hx"}, "invalid option -- 'x'"},
        {{"--verbose"}, "unrecognized option '--verbose'"},
        {{"--verbose=2"}, "unrecognized option '--verbose=2'"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        {{"--vers=1"}, "option '--version' doesn't allow an argument"},
        {{"--drive"}, "option '--drive' requires an argument"},
        {{"--sou"}, "option '--sound' requires an argument"},
        {{"--so=off"}, "option '--so' is ambiguous; possibilities: '--sound' '--sort'"},
        {{"-d"}, "option requires an argument -- 'd'"},
        {{"-V", "-s"}, "option requires an argument -- 's'"},
        {{"--drive", "1=" + dir},
         "--drive wants L=DIR with a drive letter A to Z: \"1=" + dir + "\""},
        {{"-d", "CC=" + dir}, "--drive wants L=DIR with a drive letter A to Z: \"CC=" + dir + "\""},
        {{"-dC"}, "--drive wants L=DIR with a drive letter A to Z: \"C\""},
        {{"--drive=C="}, "--drive wants L=DIR with a drive letter A to Z: \"C=\""},
        {{"-d", "\xC3\x84=" + dir},
         "--drive wants L=DIR with a drive letter A to Z: \"\xC3\x84=" + dir + "\""},
        {{"-d", "C=" + dir + "/missing"}, "--drive C: \"" + dir + "/missing\" is not a directory"},
        {{"--sound", "loud"}, "--sound wants auto, device, bell or off: \"loud\""},
    };
    // Fresh objects for each row keep an earlier reason from passing for this one, and EXPECT
    // rather than ASSERT lets the remaining rows run after a mismatch.
    for (const auto& [args, reason] : bad) {
        CommandLine cl;
        std::string error;
        EXPECT_FALSE(Parse(args, cl, error)) << args[0];
        EXPECT_EQ(error, reason) << args[0];
    }
}

}  // namespace
}  // namespace tw
