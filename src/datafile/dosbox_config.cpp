#include "datafile/dosbox_config.h"

#include "datafile/disk_image.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace tw {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line;
}

// The words of a command line as DOSBox splits them: at blanks, with a
// double-quoted part (quotes dropped) kept as one word, blanks and all.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && IsBlank(c)) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// The options of mount and imgmount that take the next word as their value;
// every other option stands alone.
bool TakesValue(const std::string& option) {
    static constexpr const char* WithValue[] = {
        "-t", "-label", "-freesize", "-size", "-usecd", "-fs", "-ide", "-chs", "-o", "-z",
    };
    return std::any_of(std::begin(WithValue), std::end(WithValue),
                       [&](const char* o) { return option == o; });
}

struct MountLine {
    bool unmount = false;
    std::string type;                // the value of -t, in lower case
    std::string fileSystem;          // the value of -fs, in lower case
    std::vector<std::string> names;  // the words that are no options: drive, then paths
};

MountLine SplitMountLine(const std::vector<std::string>& words) {
    MountLine line;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        if (w.size() < 2 || w[0] != '-') {
            line.names.push_back(w);
            continue;
        }
        const std::string option = Lower(w);
        if (option == "-u") line.unmount = true;
        if (!TakesValue(option) || i + 1 == words.size()) continue;
        const std::string value = Lower(words[++i]);
        if (option == "-t") line.type = value;
        if (option == "-fs") line.fileSystem = value;
    }
    return line;
}

// The drive of "c" or "c:", 0-25; nothing for anything else (imgmount's
// BIOS drive numbers, say).
std::optional<int> DriveIndex(const std::string& word) {
    if (word.empty() || word.size() > 2 || (word.size() == 2 && word[1] != ':'))
        return std::nullopt;
    const char c = static_cast<char>(word[0] & ~0x20);
    if (c < 'A' || c > 'Z') return std::nullopt;
    return c - 'A';
}

// "~" and "$HOME" at the start go to the home directory; a relative path
// is taken from the current directory.
std::string HostPath(const std::string& written, const DosboxHost& host) {
    std::string path = written;
    for (const char* home : {"~", "$HOME", "${HOME}"}) {
        const size_t n = std::strlen(home);
        if (path.compare(0, n, home) == 0 && (path.size() == n || path[n] == '/')) {
            path = host.home + path.substr(n);
            break;
        }
    }
    if (path.empty() || path[0] != '/') path = host.currentDir + "/" + path;
    path = std::filesystem::path(path).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool HasExtension(const std::string& path, const char* extension) {
    const std::string lower = Lower(path);
    const size_t n = std::strlen(extension);
    return lower.size() > n && lower.compare(lower.size() - n, n, extension) == 0;
}

// Makes drive `drive` the host directory `path`; the reason when it cannot.
std::string MountDirectory(DriveMap& drives, int drive, const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "No such directory" : std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "not a directory";
    drives.hostDir[static_cast<size_t>(drive)] = path;
    drives.imageOffset[static_cast<size_t>(drive)].reset();
    return {};
}

// Makes drive `drive` the disk image `path`; the reason when it cannot.
std::string MountImage(DriveMap& drives, int drive, const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "No such file" : std::strerror(errno);
    if (!S_ISREG(st.st_mode)) return "not a disk image file";
    const Result<void, std::string> mapped =
        MapImageDrive(drives, static_cast<char>('A' + drive), path);
    return mapped.Ok() ? std::string() : mapped.Error();
}

// Applies one mount or imgmount line; a warning when it is left out.
std::string ApplyMount(const std::vector<std::string>& words, bool image, const DosboxHost& host,
                       DriveMap& drives) {
    const MountLine line = SplitMountLine(words);
    if (line.names.empty()) return {};
    const std::optional<int> drive = DriveIndex(line.names[0]);
    if (!drive) return {};
    if (line.unmount) {
        drives.hostDir[static_cast<size_t>(*drive)].clear();
        drives.imageOffset[static_cast<size_t>(*drive)].reset();
        return {};
    }
    if (line.names.size() < 2) return {};  // a question about the drive, no mount
    const std::string letter = std::string(1, static_cast<char>('A' + *drive)) + ":";
    // Of several images (disks to swap), the first is the one in the drive.
    const std::string path = HostPath(line.names[1], host);
    if (line.type == "overlay")  // DOSBox Staging: writes of a drive go to DIR
        return path + ": an overlay, drive " + letter + " kept as mounted before";
    if (image) {
        if (line.type == "iso" || line.type == "cdrom" || HasExtension(path, ".iso") ||
            HasExtension(path, ".cue"))
            return path + ": a CD-ROM image, drive " + letter + " left out";
        if (line.fileSystem == "none")
            return path + ": mounted without a file system, drive " + letter + " left out";
    }
    const std::string why =
        image ? MountImage(drives, *drive, path) : MountDirectory(drives, *drive, path);
    return why.empty() ? why : path + ": " + why + ", drive " + letter + " left out";
}

// A version in a file name, compared part by part as numbers ("0.74-3" is
// newer than "0.74-2" and "0.74"); a name without digits (SVN) comes after
// every numbered one.
std::vector<long> VersionParts(const std::string& version) {
    std::vector<long> parts;
    std::string digits;
    for (char c : version + ".") {
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (!digits.empty()) {
            parts.push_back(std::stol(digits.substr(0, 9)));
            digits.clear();
        }
    }
    return parts;
}

bool NewerVersion(const std::string& a, const std::string& b) {
    const std::vector<long> pa = VersionParts(a);
    const std::vector<long> pb = VersionParts(b);
    if (pa.empty() != pb.empty()) return !pa.empty();
    if (pa != pb) return pa > pb;
    return a > b;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The files PREFIX-VERSION.conf of `dir`, the newest version first.
std::vector<std::string> VersionedConfigs(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> versions;
    DIR* d = opendir(dir.c_str());
    if (!d) return {};
    const std::string suffix = ".conf";
    while (dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() > prefix.size() + suffix.size() &&
            name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            versions.push_back(
                name.substr(prefix.size(), name.size() - prefix.size() - suffix.size()));
    }
    closedir(d);
    std::sort(versions.begin(), versions.end(), NewerVersion);
    for (std::string& v : versions) v = dir + "/" + prefix + v + ".conf";
    return versions;
}

}  // namespace

DosboxDrives ReadDosboxMounts(std::string_view config, const std::string& configName,
                              const DosboxHost& host) {
    DosboxDrives result;
    bool inAutoexec = false;
    int lineNumber = 0;
    while (!config.empty()) {
        const size_t end = config.find('\n');
        const std::string_view line = Trimmed(config.substr(0, end));
        config.remove_prefix(end == std::string_view::npos ? config.size() : end + 1);
        ++lineNumber;
        // As DOSBox reads its file: "#" and "%" begin comments, "[" a section.
        if (line.empty() || line[0] == '#' || line[0] == '%') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            inAutoexec =
                close != std::string_view::npos && Lower(line.substr(1, close - 1)) == "autoexec";
            continue;
        }
        if (!inAutoexec) continue;
        std::vector<std::string> words = Words(line[0] == '@' ? line.substr(1) : line);
        if (words.empty()) continue;
        const std::string command = Lower(words[0]);
        if (command != "mount" && command != "imgmount") continue;
        const std::string warning = ApplyMount(words, command == "imgmount", host, result.drives);
        if (!warning.empty())
            result.warnings.push_back(configName + ":" + std::to_string(lineNumber) +
                                      ": warning: " + warning);
    }
    return result;
}

std::string DosboxConfigDirectories(const DosboxHost& host) {
    const std::string xdg = host.xdgConfigHome.empty() ? "~/.config" : host.xdgConfigHome;
    return "~/.dosbox, " + xdg + "/dosbox, ~/.var/app/io.github.dosbox-staging/config/dosbox, " +
           "~/.config/dosbox-x";
}

std::string FindDosboxConfig(const DosboxHost& host) {
    const std::string& home = host.home;
    std::vector<std::string> places = VersionedConfigs(home + "/.dosbox", "dosbox-");
    const std::string xdg = host.xdgConfigHome.empty() ? home + "/.config" : host.xdgConfigHome;
    places.push_back(xdg + "/dosbox/dosbox-staging.conf");
    places.push_back(home + "/.var/app/io.github.dosbox-staging/config/dosbox/dosbox-staging.conf");
    for (const std::string& x : VersionedConfigs(home + "/.config/dosbox-x", "dosbox-x-"))
        places.push_back(x);
    places.push_back(home + "/.config/dosbox-x/dosbox-x.conf");
    for (const std::string& p : places)
        if (IsFile(p)) return p;
    return {};
}

}  // namespace tw
