#include "datafile/emergency_save.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "datafile/data_file.h"
#include "datafile/safe_write.h"

namespace tw {
namespace {

struct Watch {
    const SongTable* table = nullptr;  // null when nothing is edited
    SongTable saved;                   // what was last loaded or saved
    SongTable kept;                    // the table, once its run has ended by an exception
    std::string hostPath;
};

Watch& TheWatch() {
    static Watch watch;
    return watch;
}

// Enough numbered names for any number of ended runs; past them the
// directory counts as one that cannot be written.
constexpr int MaxSaveNumber = 999;

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* user = getpwuid(geteuid());
    return user && user->pw_dir ? user->pw_dir : "";
}

// Writes `bytes` to the first free name of `base` + ".save", ".save.1", ...
// Never opens an existing file. Returns the name, or empty with errno set.
std::string WriteNewSaveFile(const std::string& base, std::string_view bytes) {
    for (int number = 0; number <= MaxSaveNumber; ++number) {
        std::string name = base + ".save";
        if (number > 0) name += "." + std::to_string(number);
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return {};
        // On the disk before the program ends: the machine may be going down.
        bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
        int error = errno;
        if (close(fd) != 0 && written) {
            written = false;
            error = errno;
        }
        if (written) return name;
        unlink(name.c_str());  // a part of the table is worth nothing
        errno = error;
        return {};
    }
    errno = EEXIST;
    return {};
}

}  // namespace

void WatchEditedTable(const SongTable& table, const std::string& hostPath) {
    Watch& watch = TheWatch();
    watch.table = &table;
    watch.saved = table;
    watch.hostPath = hostPath;
}

void MarkEditedTableSaved(const SongTable& table) {
    Watch& watch = TheWatch();
    if (watch.table == &table) watch.saved = table;
}

void StopWatchingEditedTable() {
    Watch& watch = TheWatch();
    watch.table = nullptr;
    watch.hostPath.clear();
}

EditedTableScope::~EditedTableScope() {
    Watch& watch = TheWatch();
    if (std::uncaught_exceptions() > exceptionsAtStart_) {
        if (watch.table && watch.table != &watch.kept) {
            watch.kept = *watch.table;
            watch.table = &watch.kept;
        }
    } else {
        StopWatchingEditedTable();
    }
}

EmergencySave SaveUnsavedChanges() {
    Watch& watch = TheWatch();
    EmergencySave result;
    if (!watch.table || *watch.table == watch.saved) {
        StopWatchingEditedTable();
        return result;
    }
    // Told in full, so the user finds it from wherever they read the message.
    std::error_code ignored;
    result.dataFile =
        std::filesystem::absolute(watch.hostPath, ignored).lexically_normal().string();
    const std::string bytes = FormatDataFile(*watch.table);
    StopWatchingEditedTable();

    result.savedTo = WriteNewSaveFile(result.dataFile, bytes);
    int error = errno;
    if (result.savedTo.empty()) {
        const std::string home = HomeDirectory();
        if (!home.empty()) {
            const std::string name = std::filesystem::path(result.dataFile).filename().string();
            result.savedTo = WriteNewSaveFile(home + "/" + name, bytes);
            error = errno;
        }
    }
    if (result.savedTo.empty()) {
        result.outcome = EmergencySave::Outcome::NotWritten;
        result.error = error;
    } else {
        result.outcome = EmergencySave::Outcome::Written;
    }
    return result;
}

std::string EmergencySaveReport(const EmergencySave& save) {
    switch (save.outcome) {
        case EmergencySave::Outcome::NothingUnsaved: return {};
        case EmergencySave::Outcome::Written:
            return "tunewright: the changes to " + save.dataFile + " that were not saved are in " +
                   save.savedTo + "\n";
        case EmergencySave::Outcome::NotWritten: break;
    }
    return "tunewright: the changes to " + save.dataFile +
           " that were not saved could not be written (" + std::strerror(save.error) + ")\n";
}

}  // namespace tw
