#include "datafile/disk_image.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "console/write_all.h"
#include "datafile/open_file.h"
#include "datafile/safe_write.h"

extern char** environ;

namespace tw {
namespace {

constexpr std::size_t SectorSize = 512;
constexpr const char* NotAFatImage = "not a FAT disk image";

unsigned Little16(const unsigned char* b) { return b[0] | (b[1] << 8U); }
std::uint32_t Little32(const unsigned char* b) {
    return b[0] | (b[1] << 8U) | (b[2] << 16U) | (static_cast<std::uint32_t>(b[3]) << 24U);
}

bool PowerOfTwo(unsigned n) { return n != 0 && (n & (n - 1)) == 0; }

// A FAT boot sector: the jump, the signature and a BIOS parameter block
// with sizes a FAT file system can have.
bool IsFatBootSector(const std::array<unsigned char, SectorSize>& s) {
    const bool jump = (s[0] == 0xEB && s[2] == 0x90) || s[0] == 0xE9;
    const unsigned bytesPerSector = Little16(&s[11]);
    return jump && s[510] == 0x55 && s[511] == 0xAA && bytesPerSector >= 512 &&
           bytesPerSector <= 4096 && PowerOfTwo(bytesPerSector) && PowerOfTwo(s[13]) &&
           Little16(&s[14]) >= 1 && s[16] >= 1 && s[16] <= 2;
}

bool IsFatPartitionType(unsigned char type) {
    switch (type) {
        case 0x01:
        case 0x04:
        case 0x06:
        case 0x0B:
        case 0x0C:
        case 0x0E: return true;
        default: return false;
    }
}

bool ReadSector(int fd, std::uint64_t at, std::array<unsigned char, SectorSize>& sector) {
    return pread(fd, sector.data(), sector.size(), static_cast<off_t>(at)) ==
           static_cast<ssize_t>(sector.size());
}

// The mtools programs, looked up on PATH as a shell would.
std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        const size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? colon : colon - start);
        if (dir.empty()) dir = ".";
        std::string candidate = dir + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) return {};
        start = colon + 1;
    }
}

// mtools reads /etc/mtools.conf, ~/.mtoolsrc and $MTOOLSRC; its global
// settings in the environment override them all, so each is set here, and
// home and MTOOLSRC lead to no configuration. A drive given by -i needs no
// drive section. Names with bytes past ASCII are UTF-8, as on the host.
const std::vector<std::string>& MtoolsEnvironment() {
    static const std::vector<std::string> environment = {
        "HOME=/dev/null",        "MTOOLSRC=/dev/null",         "LC_ALL=C.UTF-8",
        "MTOOLS_SKIP_CHECK=0",   "MTOOLS_FAT_COMPATIBILITY=0", "MTOOLS_LOWER_CASE=0",
        "MTOOLS_NO_VFAT=1",  // plain 8.3 entries, as DOS writes them
        "MTOOLS_DOTTED_DIR=0",   "MTOOLS_NAME_NUMERIC_TAIL=1", "MTOOLS_TWENTY_FOUR_HOUR_CLOCK=1",
        "MTOOLS_LOCK_TIMEOUT=2",  // as long as the program waits for its own locks
    };
    return environment;
}

struct ToolRun {
    bool started = false;
    int status = -1;  // the exit status; -1 when it did not exit by itself
    std::string output, errors;
};

std::string ContentOf(int fd) {
    std::string content;
    std::array<char, 65536> chunk{};
    off_t at = 0;
    for (;;) {
        const ssize_t n = pread(fd, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return content;
        content.append(chunk.data(), static_cast<size_t>(n));
        at += n;
    }
}

// Runs one mtools program with `input` as its standard input and collects
// what it writes. Memory files stand for the three, so that no pipe can
// fill up and nothing is left on the disk.
ToolRun RunMtools(const std::string& program, const std::vector<std::string>& args,
                  std::string_view input) {
    ToolRun run;
    const std::string found = FindProgram(program);
    if (found.empty()) return run;
    const OpenFile in{memfd_create("tunewright-in", MFD_CLOEXEC)};
    const OpenFile out{memfd_create("tunewright-out", MFD_CLOEXEC)};
    const OpenFile err{memfd_create("tunewright-err", MFD_CLOEXEC)};
    if (in.fd < 0 || out.fd < 0 || err.fd < 0 || !WriteAll(in.fd, input) ||
        lseek(in.fd, 0, SEEK_SET) != 0)
        return run;

    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = MtoolsEnvironment();
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, found.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    run.started = true;
    int wstatus = 0;
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.output = ContentOf(out.fd);
    run.errors = ContentOf(err.fd);
    return run;
}

// "IMAGE@@OFFSET", as -i takes an image whose file system does not start at 0.
std::string ImageArgument(const std::string& image, std::uint64_t offset) {
    return offset == 0 ? image : image + "@@" + std::to_string(offset);
}

std::string MtoolsPath(const std::string& path) { return "::" + (path.empty() ? "/" : path); }

// The error of a failed mtools run, from what it said.
ErrorNumber ToolFailure(const ToolRun& run, ErrorNumber notFound) {
    if (!run.started) return ErrorNumber::DeviceUnavailable;
    if (run.errors.find("not found") != std::string::npos) return notFound;
    if (run.errors.find("Disk full") != std::string::npos) return ErrorNumber::DiskFull;
    if (run.errors.find("ermission denied") != std::string::npos)
        return ErrorNumber::PermissionDenied;
    return ErrorNumber::DeviceIOError;
}

}  // namespace

Result<std::uint64_t, std::string> FindFatVolume(const std::string& imagePath) {
    const OpenFile image{open(imagePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat st {};
    if (image.fd < 0 || fstat(image.fd, &st) != 0) return std::string(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return std::string(NotAFatImage);
    std::array<unsigned char, SectorSize> sector{};
    if (!ReadSector(image.fd, 0, sector)) return std::string(NotAFatImage);
    if (IsFatBootSector(sector)) return std::uint64_t{0};
    if (sector[510] != 0x55 || sector[511] != 0xAA) return std::string(NotAFatImage);
    // The partition table: four entries of 16 bytes from byte 446.
    for (size_t entry = 446; entry < 510; entry += 16) {
        if (!IsFatPartitionType(sector[entry + 4])) continue;
        const std::uint64_t start = std::uint64_t{Little32(&sector[entry + 8])} * SectorSize;
        std::array<unsigned char, SectorSize> boot{};
        if (start == 0 || !ReadSector(image.fd, start, boot) || !IsFatBootSector(boot))
            return std::string(NotAFatImage);
        return start;
    }
    return std::string(NotAFatImage);
}

Result<void, std::string> MapImageDrive(DriveMap& drives, char letter,
                                        const std::string& imagePath) {
    const Result<std::uint64_t, std::string> volume = FindFatVolume(imagePath);
    if (!volume.Ok()) return volume.Error();
    std::error_code ec;
    const int drive = (letter & ~0x20) - 'A';
    drives.hostDir[drive] = std::filesystem::absolute(imagePath, ec).lexically_normal().string();
    drives.imageOffset[drive] = volume.Value();
    return {};
}

bool UsesDiskImages(const DriveMap& drives) {
    return std::any_of(drives.imageOffset.begin(), drives.imageOffset.end(),
                       [](const std::optional<std::uint64_t>& o) { return o.has_value(); });
}

bool MtoolsFound() {
    constexpr std::array<const char*, 3> Programs = {"mdir", "mtype", "mcopy"};
    return std::all_of(Programs.begin(), Programs.end(),
                       [](const char* program) { return !FindProgram(program).empty(); });
}

Result<std::vector<DirectoryEntry>> ListImageDirectory(const ImageFile& file) {
    // -b gives one "::/DIR/NAME" a line, directories with a "/" after them.
    const std::string dir = MtoolsPath(file.path);
    const ToolRun run =
        RunMtools("mdir", {"-i", ImageArgument(file.image, file.offset), "-a", "-b", dir}, {});
    if (run.status != 0) return ToolFailure(run, ErrorNumber::PathNotFound);
    const std::string prefix = dir.back() == '/' ? dir : dir + "/";
    std::vector<DirectoryEntry> entries;
    size_t start = 0;
    while (start < run.output.size()) {
        size_t end = run.output.find('\n', start);
        if (end == std::string::npos) end = run.output.size();
        std::string line = run.output.substr(start, end - start);
        start = end + 1;
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        line.erase(0, prefix.size());
        DirectoryEntry entry;
        entry.isDirectory = !line.empty() && line.back() == '/';
        if (entry.isDirectory) line.pop_back();
        if (line.empty() || line == "." || line == "..") continue;
        entry.name = line;
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

Result<std::string> ReadImageFile(const ImageFile& file) {
    const ToolRun run = RunMtools(
        "mtype", {"-i", ImageArgument(file.image, file.offset), MtoolsPath(file.path)}, {});
    if (run.status != 0) return ToolFailure(run, ErrorNumber::FileNotFound);
    return run.output;
}

Result<void> WriteImageFile(const std::string& imageCopy, const ImageFile& file,
                            std::string_view bytes) {
    // "-" is the standard input; -o replaces a file of that name.
    const ToolRun run = RunMtools(
        "mcopy", {"-o", "-i", ImageArgument(imageCopy, file.offset), "-", MtoolsPath(file.path)},
        bytes);
    if (run.status != 0) return ToolFailure(run, ErrorNumber::PathNotFound);
    return {};
}

}  // namespace tw
