/*
 * Turns the program's arguments into a CommandLine or a worded reason for refusing them, and holds
 * the usage, help and version texts. One option table drives getopt_long, the short-option string
 * and the names in error messages. ParseCommandLine hands each option to TakeOption, which writes
 * plain settings straight into the result and notes in OptionsSeen what can be judged only once
 * all options are known. After the loop come the checks of options against each other, then the
 * FILE operand, then the default for drive C:. The first error ends the parse, so a caller gets
 * either a complete result or one message.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "datafile/disk_image.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// The version comes from the project version of the build.
constexpr const char* Version = TW_VERSION;

// Every option, for getopt_long. An option with a letter has that letter as
// its value and short form; one without takes a value from 256 up. The short
// options' string is made from this table, so a new option is one line here
// and one case in ParseCommandLine.
enum LongOnly {
    // Starting at 256 keeps these values clear of every letter, and ShortOptions relies on that
    // limit to leave them out.
    ListOption = 256,
    JsonOption,
    CheckOption,
    FixOption,
    SortOption,
    MissingOption,
    NewFromOption,
    ReplaceOption,
    DosboxOption,
    DrivesOption,
    AsciiOption
};
// The null third field makes getopt_long return the fourth, which TakeOption switches on. The
// all-zero last entry ends the table for getopt_long; the loops in this file skip it by its null
// name.
constexpr option Options[] = {
    {"drive", required_argument, nullptr, 'd'},
    {"dosbox", optional_argument, nullptr, DosboxOption},
    {"drives", no_argument, nullptr, DrivesOption},
    {"sound", required_argument, nullptr, 's'},
    {"ascii", no_argument, nullptr, AsciiOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"list", no_argument, nullptr, ListOption},
    {"json", no_argument, nullptr, JsonOption},
    {"check", no_argument, nullptr, CheckOption},
    {"fix", no_argument, nullptr, FixOption},
    {"sort", required_argument, nullptr, SortOption},
    {"missing", no_argument, nullptr, MissingOption},
    {"new-from", required_argument, nullptr, NewFromOption},
    {"replace", no_argument, nullptr, ReplaceOption},
    {nullptr, 0, nullptr, 0},
};

// '+' takes the arguments in order, stopping at the first operand, and ':'
// has a missing value reported apart from an unknown option.
std::string ShortOptions() {
    // With the present table the result is "+:d:s:hV".
    std::string letters = "+:";
    for (const option& o : Options) {
        if (o.name == nullptr || o.val >= 256) continue;
        letters += static_cast<char>(o.val);
        // Only a required value adds a colon. getopt marks an optional value with two, which no
        // lettered option here needs, as --dosbox has no letter.
        if (o.has_arg == required_argument) letters += ':';
    }
    return letters;
}

// Gives the name with its dashes, so 'd' becomes "--drive", or an empty string for a value not in
// the table.
std::string LongName(int val) {
    for (const option& o : Options) {
        if (o.name != nullptr && o.val == val) return std::string("--") + o.name;
    }
    return {};
}

// The reason getopt_long refused `arg`, in the words GNU programs use.
// `missingValue` tells a missing value from an unknown option.
std::string RefusedOption(std::string_view arg, bool missingValue) {
    // A bare "--" does not count as long. For a long option optopt holds the table value, which
    // may be above 255, so `letter` is meaningful only in the short-option messages.
    const bool isLong = arg.size() > 2 && arg.substr(0, 2) == "--";
    const std::string letter(1, static_cast<char>(optopt));
    if (missingValue) {
        return isLong ? "option '" + LongName(optopt) + "' requires an argument"
                      : "option requires an argument -- '" + letter + "'";
    }
    if (!isLong) return "invalid option -- '" + letter + "'";
    // getopt_long leaves the option's value in optopt when a flag was given a value, as in
    // --help=x, and 0 when the name is unknown or ambiguous. This test must therefore come before
    // the search for names.
    if (optopt != 0) return "option '" + LongName(optopt) + "' doesn't allow an argument";
    // A shortened name that more than one option begins with.
    const std::string_view name = arg.substr(2, arg.find('=') - 2);
    // Each match adds a space and a quoted name: "--dr" collects " '--drive' '--drives'".
    std::string possibilities;
    for (const option& o : Options) {
        if (o.name != nullptr && std::string_view(o.name).substr(0, name.size()) == name)
            possibilities += std::string(" '--") + o.name + "'";
    }
    // The search starts after the leading space, so it finds another only when at least two names
    // matched. With no match the text is empty and the option is reported as unrecognized.
    if (possibilities.find(' ', 1) != std::string::npos)
        return "option '--" + std::string(name) + "' is ambiguous; possibilities:" + possibilities;
    return "unrecognized option '" + std::string(arg) + "'";
}

// "L=DIR": a letter A-Z in either case and an existing directory, or
// "L=IMAGE", a FAT disk image file.
bool ParseDrive(const std::string& value, DriveMap& drives, std::string& error) {
    const char letter = value.empty() ? '\0' : value[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    // The size test asks for at least one character after the "=", so "C=" is refused like
    // "C:/dos".
    if (!isLetter || value.size() < 3 || value[1] != '=') {
        error = "--drive wants L=DIR with a drive letter A to Z: \"" + value + "\"";
        return false;
    }
    const std::string dir = value.substr(2);
    std::error_code ec;
    // The error_code overloads keep the file system checks from throwing. A path that does not
    // exist is no regular file, so it falls through to the directory check and gets that message.
    if (fs::is_regular_file(dir, ec)) {
        const Result<void, std::string> mapped = MapImageDrive(drives, letter, dir);
        if (!mapped.Ok())
            error = "--drive " + value.substr(0, 1) + ": \"" + dir + "\": " + mapped.Error();
        return mapped.Ok();
    }
    if (!fs::is_directory(dir, ec)) {
        error = "--drive " + value.substr(0, 1) + ": \"" + dir + "\" is not a directory";
        return false;
    }
    // Made absolute so that the mapping does not depend on a later change of the working
    // directory. The cleanup is textual and resolves no symbolic links: "/mnt/./dos/" becomes
    // "/mnt/dos/", and the loop below takes off the last slash but leaves "/" whole.
    std::string path = fs::absolute(dir, ec).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Clearing bit 0x20 turns a lower-case letter into its capital: 'c' (0x63) becomes 'C' (0x43),
    // index 2. The index stays within 0 to 25 only because isLetter was checked above.
    drives.hostDir[(letter & ~0x20) - 'A'] = path;
    drives.imageOffset[(letter & ~0x20) - 'A'].reset();  // a later --drive replaces an image
    return true;
}

// The words are matched exactly, in lower case, and `command` is written only when one matches.
bool ParseSort(const std::string& value, PlaylistCommand& command, std::string& error) {
    if (value == "file") {
        command = PlaylistCommand::SortByFileName;
    } else if (value == "title") {
        command = PlaylistCommand::SortByTitle;
    } else {
        error = "--sort wants file or title: \"" + value + "\"";
        return false;
    }
    return true;
}

// Without --sound this is not called and the CommandLine keeps its own initial value; when the
// option is repeated, the last one holds.
bool ParseSound(const std::string& value, SoundOutput& sound, std::string& error) {
    if (value == "auto") {
        sound = SoundOutput::Auto;
    } else if (value == "device") {
        sound = SoundOutput::Device;
    } else if (value == "bell") {
        sound = SoundOutput::Bell;
    } else if (value == "off") {
        sound = SoundOutput::Off;
    } else {
        error = "--sound wants auto, device, bell or off: \"" + value + "\"";
        return false;
    }
    return true;
}

// What the options seen so far ask for, beyond what a CommandLine holds.
struct OptionsSeen {
    bool json = false;
    // Counts occurrences, not different commands, so --list given twice is refused too.
    int commands = 0;  // how many of the commands that go one at a time
    // Stays List for --new-from and --drives as well, so those two have to be told apart by their
    // fields in CommandLine.
    PlaylistCommand command = PlaylistCommand::List;
};

// One option getopt_long took, with its value (or null); false with the
// reason in `error` when the value is wrong. Apart from the loop over the
// arguments, so that each option is looked at once.
bool TakeOption(int c, const char* value, CommandLine& out, OptionsSeen& seen, std::string& error) {
    switch (c) {
        // getopt_long reports a missing required value itself, so `value` is not null for 'd',
        // 's', --sort and --new-from.
        case 'd': return ParseDrive(value, out.drives, error);
        case 's': return ParseSound(value, out.sound, error);
        case DosboxOption:
            out.dosbox = true;
            // An optional value is taken only when joined with "=": in "--dosbox my.conf" the
            // value is null and my.conf is left as an operand. "--dosbox=" gives the same empty
            // string as no value.
            out.dosboxConfig = value ? value : "";
            return true;
        case DrivesOption:
            out.printDrives = true;
            ++seen.commands;
            return true;
        case AsciiOption: out.asciiFrames = true; return true;
        case 'h': out.help = true; return true;
        case 'V': out.version = true; return true;
        case JsonOption: seen.json = true; return true;
        case ReplaceOption: out.replace = true; return true;
        case SortOption: ++seen.commands; return ParseSort(value, seen.command, error);
        case NewFromOption:
            ++seen.commands;
            out.newFrom = value;
            // An empty directory must be refused here, because ParseCommandLine takes a non-empty
            // newFrom as the sign that the option was given.
            if (out.newFrom.empty()) error = "--new-from wants a directory";
            return !out.newFrom.empty();
        default: break;
    }
    // Reached by the options without a case of their own: --list, --check, --fix and --missing. A
    // new table entry without a case would also land here and act as --list.
    ++seen.commands;
    seen.command = c == CheckOption     ? PlaylistCommand::Check
                   : c == FixOption     ? PlaylistCommand::Fix
                   : c == MissingOption ? PlaylistCommand::Missing
                                        : PlaylistCommand::List;  // --list
    return true;
}

}  // namespace

Result<CommandLine, CommandLineError> ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine out;
    std::string error;
    // getopt_long wants a C argument vector with the program's name first.
    std::vector<std::string> words = {"tunewright"};
    // argv points into the buffers of these strings, so `words` must not change once the pointers
    // are taken.
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
    // The vector ends with a null pointer as C expects; argc is taken from `words` and does not
    // count it.
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    const std::string shortOptions = ShortOptions();
    OptionsSeen seen;
    // getopt keeps its position in globals, so calls of this function must not overlap. Zero also
    // makes the GNU getopt drop its place within a group of letters such as "-hV".
    optind = 0;  // a fresh scan, for each call
    opterr = 0;  // the reasons are worded here
    for (;;) {
        // Noted before the call, which may move optind past the word it refuses. On the first
        // round optind is still 0, which stands for word 1, after the program's name. The "+" mode
        // never reorders argv, so the index fits `words` too.
        const int at = optind == 0 ? 1 : optind;
        const int c = getopt_long(argc, argv.data(), shortOptions.c_str(), Options, nullptr);
        // The end of the options: optind is now the index of the first operand, or argc if there
        // is none. In "--list FILE --json" the scan stops at FILE, so --json is left as an
        // operand.
        if (c == -1) break;
        if (c == '?' || c == ':')
            return CommandLineError{RefusedOption(words[static_cast<size_t>(at)], c == ':')};
        if (!TakeOption(c, optarg, out, seen, error)) return CommandLineError{error};
    }
    const bool json = seen.json;
    const int commands = seen.commands;
    const PlaylistCommand command = seen.command;
    if (commands > 1)
        return CommandLineError{
            "--list, --check, --fix, --sort, --missing, --new-from and --drives go one at a "
            "time"};
    const bool newFrom = !out.newFrom.empty();
    // --new-from and --drives leave `command` at List, so comparing it alone would let --json
    // through with them.
    if (json && (commands == 0 || newFrom || out.printDrives || command != PlaylistCommand::List))
        return CommandLineError{"--json goes with --list"};
    if (out.replace && !newFrom) return CommandLineError{"--replace goes with --new-from"};
    // Only a command that works on a data file takes an operand. With --drives, or with no
    // command, the first operand is already an extra one.
    if (commands == 1 && !out.printDrives) {
        // For --new-from the playlist field is left unset, and newFrom itself carries the request.
        if (!newFrom) out.playlist = json ? PlaylistCommand::ListJson : command;
        // Stepping past FILE lets the next check catch a second operand: "--list A B" takes A and
        // refuses B.
        if (optind < argc) out.file = words[static_cast<size_t>(optind++)];
    }
    if (optind < argc)
        return CommandLineError{"extra operand '" + words[static_cast<size_t>(optind)] + "'"};
    std::string& c = out.drives.hostDir['C' - 'A'];
    // With --dosbox an unmapped C: stays empty here instead of getting the current directory. If
    // the current directory cannot be read, the path is empty and C: stays unmapped, without an
    // error.
    if (c.empty() && !out.dosbox) {
        std::error_code ec;
        c = fs::current_path(ec).string();
    }
    return out;
}

// Written by hand and not made from the option table, so a new option has to be added here and in
// HelpText as well.
std::string UsageText() {
    return "usage: tunewright [--dosbox[=CONF]] [-d L=DIR]... [-s auto|device|bell|off]\n"
           "                  [--ascii] [-h] [-V] [--]\n"
           "       tunewright [--dosbox[=CONF]] [-d L=DIR]... --list [--json] | --check\n"
           "                  | --fix | --sort=file|title | --missing [--] [FILE]\n"
           "       tunewright [--dosbox[=CONF]] [-d L=DIR]... --new-from=DIR [--replace]\n"
           "                  [--] [FILE]\n"
           "       tunewright [--dosbox[=CONF]] [-d L=DIR]... --drives\n";
}

// Starts with the usage text, so the synopsis is kept in one place. The option descriptions start
// in a common column, and longer option forms put theirs on the next line.
std::string HelpText() {
    return UsageText() +
           "\n"
           "Tunewright edits the playlist data file (JUKEBOX.DAT) of the jukebox player\n"
           "that came with the Ondix sound card, on an 80x25 text screen.\n"
           "\n"
           "  -d, --drive L=DIR   use the directory DIR as drive L: (a letter A to Z);\n"
           "                      C: is the current directory unless given, other\n"
           "                      drives exist only when given\n"
           "  -d, --drive L=IMAGE use the FAT file system in the disk image file IMAGE\n"
           "                      (a floppy, or the first FAT partition of a hard disk)\n"
           "                      as drive L:, through mtools\n"
           "  --dosbox[=CONF]     take the drives that DOSBox mounts in the [autoexec]\n"
           "                      section of CONF (by default the configuration file of\n"
           "                      DOSBox, DOSBox Staging or DOSBox-X); -d goes over them\n"
           "  --drives            print the drives, one L:<tab>host path line each\n"
           "  -s, --sound auto|device|bell|off\n"
           "                      what the error tone sounds on: the audio device, the\n"
           "                      terminal's bell, or nothing (auto: the device when it\n"
           "                      opens and the login is not remote, else the bell)\n"
           "  --ascii             draw the frames with + - | = on any terminal\n"
           "  -h, --help          show this help and end\n"
           "  -V, --version       show the version and end\n"
           "  --                  end of the options\n"
           "\n"
           "Without the screen, for shells and scripts (FILE is a host path, or a DOS\n"
           "path such as C:\\ONDIX\\JUKEBOX.DAT through the drives, which is the default;\n"
           "- is standard input for --list and --check):\n"
           "  --list [FILE]       print the songs as the list shows them: number, file\n"
           "                      name and title, split by tabs, in UTF-8\n"
           "  --json              with --list: one JSON array, with each whole line too\n"
           "  --check [FILE]      print FILE:LINE: reason for each way a save would\n"
           "                      change the file; status 1 if any, 2 if unreadable\n"
           "  --fix [FILE]        save the file as S does, when that changes it, and\n"
           "                      print what changed; a file of more than 88 songs stays\n"
           "  --sort=file|title [FILE]\n"
           "                      save the songs in the order of their file names or\n"
           "                      titles (a-z as A-Z), as S does; prints nothing\n"
           "  --missing [FILE]    print FILE:LINE: NAME.SNG not found for each song whose\n"
           "                      file is not in FILE's directory; status 1 if any\n"
           "  --new-from=DIR [FILE]\n"
           "                      write a new FILE with a song for each NAME.SNG in DIR\n"
           "                      (a host path, or a DOS path through the drives)\n"
           "  --replace           with --new-from: replace a FILE that exists\n"
           "For example:\n"
           "  tunewright --list ONDIX/JUKEBOX.DAT | cut -f 3\n"
           "  tunewright --list --json -d C=/mnt/dos > songs.json\n"
           "  tunewright --check ONDIX/JUKEBOX.DAT || tunewright --fix ONDIX/JUKEBOX.DAT\n"
           "  tunewright --dosbox --drives\n"
           "  tunewright --new-from='C:\\ONDIX' && tunewright --sort=title\n"
           "\n"
           "The screens, keys and data file are described in full by: man tunewright\n";
}

std::string VersionText() {
    // The first piece must be a std::string, since a literal and the Version pointer cannot be
    // joined with +.
    return std::string("tunewright ") + Version +
           "\n"
           "Copyright (C) 2026 the Tunewright developers.\n"
           "License MIT: the MIT License <https://opensource.org/license/mit>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace tw
