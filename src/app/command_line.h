// The command line: drive letters, the sound output, help and version, and
// the playlist commands that run without the screen.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/playlist_report.h"
#include "console/result.h"
#include "console/sound_choice.h"
#include "datafile/drives.h"

namespace tw {

struct CommandLine {
    // C: is the current directory unless --drive C= or --dosbox is given.
    DriveMap drives;
    // --dosbox: the drives of a DOSBox configuration file go under those of
    // --drive; `dosboxConfig` names the file, or is empty for the one DOSBox
    // itself reads.
    bool dosbox = false;
    std::string dosboxConfig;
    bool printDrives = false;  // --drives
    SoundOutput sound = SoundOutput::Auto;
    bool asciiFrames = false;  // --ascii
    bool help = false;
    bool version = false;
    std::optional<PlaylistCommand> playlist;  // --list [--json], --check, --fix, --sort, --missing
    std::string newFrom;                      // --new-from's DIR; empty without it
    bool replace = false;                     // --replace, with --new-from
    std::string file;                         // their FILE operand, a host path; may be empty
};

// Why the arguments were refused, worded for the user.
struct CommandLineError {
    std::string reason;
};

// Reads the arguments that follow the program's name, by the usual
// conventions: short and long options, values after a blank or (long) "=",
// "--" ending the options. Only the playlist commands and --new-from take
// an operand, the one FILE.
Result<CommandLine, CommandLineError> ParseCommandLine(const std::vector<std::string>& args);

// "usage: tunewright ..." with its line end.
std::string UsageText();
// The usage line, each option and where the manual is.
std::string HelpText();
// The version, then the copyright and the licence.
std::string VersionText();

}  // namespace tw
