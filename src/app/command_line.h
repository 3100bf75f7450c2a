// The command line: drive letters, the sound output, help and version.
#pragma once

#include <string>
#include <vector>

#include "console/sound_choice.h"
#include "datafile/drives.h"

namespace tw {

struct CommandLine {
    DriveMap drives;  // C: is the current directory unless --drive C= is given
    SoundOutput sound = SoundOutput::Auto;
    bool help = false;
    bool version = false;
};

// Reads the arguments that follow the program's name. False, with the
// reason in `error`, when one of them is wrong.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// "usage: tunewright ..." with its line end.
std::string UsageText();
std::string HelpText();
std::string VersionText();

}  // namespace tw
