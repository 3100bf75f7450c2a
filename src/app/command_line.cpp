#include "app/command_line.h"

#include <filesystem>
#include <system_error>

namespace tw {
namespace {

namespace fs = std::filesystem;

// The version comes from the project version of the build.
constexpr const char* Version = TW_VERSION;

// "L=DIR": a letter A-Z in either case and an existing directory.
bool ParseDrive(const std::string& value, DriveMap& drives, std::string& error) {
    const char letter = value.empty() ? '\0' : value[0];
    const bool isLetter = (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
    if (!isLetter || value.size() < 3 || value[1] != '=') {
        error = "--drive wants L=DIR with a drive letter A to Z: \"" + value + "\"";
        return false;
    }
    const std::string dir = value.substr(2);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        error = "--drive " + value.substr(0, 1) + ": \"" + dir + "\" is not a directory";
        return false;
    }
    std::string path = fs::absolute(dir, ec).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    drives.hostDir[(letter & ~0x20) - 'A'] = path;
    return true;
}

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

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out = CommandLine{};
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        if (name.rfind("--", 0) == 0 && name.find('=') != std::string::npos) {
            value = name.substr(name.find('=') + 1);
            name = name.substr(0, name.find('='));
            hasValue = true;
        }
        if ((name == "--help" || name == "--version") && !hasValue) {
            (name == "--help" ? out.help : out.version) = true;
        } else if (name == "--drive" || name == "--sound") {
            if (!hasValue) {
                if (i + 1 == args.size()) {
                    error = name + " needs a value";
                    return false;
                }
                value = args[++i];
            }
            const bool ok = name == "--drive" ? ParseDrive(value, out.drives, error)
                                              : ParseSound(value, out.sound, error);
            if (!ok) return false;
        } else {
            error = "unknown option \"" + args[i] + "\"";
            return false;
        }
    }
    std::string& c = out.drives.hostDir['C' - 'A'];
    if (c.empty()) {
        std::error_code ec;
        c = fs::current_path(ec).string();
    }
    return true;
}

std::string UsageText() {
    return "usage: tunewright [--drive L=DIR]... [--sound auto|device|bell|off] [--help] "
           "[--version]\n";
}

std::string HelpText() {
    return UsageText() +
           "\n"
           "Tunewright edits the playlist data file (JUKEBOX.DAT) of the jukebox player\n"
           "that came with the Ondix sound card, on an 80x25 text screen.\n"
           "\n"
           "  --drive L=DIR   use the directory DIR as drive L: (a letter A to Z); C: is\n"
           "                  the current directory unless given, other drives exist\n"
           "                  only when given\n"
           "  --sound auto|device|bell|off\n"
           "                  what the error tone sounds on: the audio device, the\n"
           "                  terminal's bell, or nothing (auto: the device when it\n"
           "                  opens and the login is not remote, else the bell)\n"
           "  --help          show this help and end\n"
           "  --version       show the version and end\n";
}

std::string VersionText() { return std::string("tunewright ") + Version + "\n"; }

}  // namespace tw
