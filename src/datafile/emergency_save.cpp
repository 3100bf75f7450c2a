#include "datafile/emergency_save.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>

#include "console/content_hash.h"
#include "console/result.h"
#include "datafile/data_file.h"
#include "datafile/safe_write.h"

namespace tw {
namespace {

// Writes `bytes` to the first free name of `base` + ".save", ".save.1", ...
// Never opens an existing file. Gives the name, or the host's error.
Result<std::string, std::errc> WriteNewSaveFile(const std::string& base, const BytePieces& bytes) {
    std::string name;
    const int fd = CreateNumberedFile(base + ".save", name);
    if (fd < 0) return std::errc{errno};
    // On the disk before the program ends: the machine may be going down.
    bool written = WritePieces(fd, bytes) && fsync(fd) == 0;
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written) return name;
    unlink(name.c_str());  // a part of the table is worth nothing
    return std::errc{error};
}

}  // namespace

std::size_t ContentHash(const SongTable& table) {
    std::size_t hash = std::hash<float>{}(table.songCount);
    for (const std::string& song : table.slot) hash = HashStep(hash, HashBytes(song));
    return hash;
}

EmergencySave SaveUnsavedChanges(const EditedTable& edited) {
    EmergencySave result;
    if (ContentHash(edited.table) == edited.savedHash) return result;
    // Told in full, so the user finds it from wherever they read the message.
    std::error_code ignored;
    result.dataFile =
        std::filesystem::absolute(edited.hostPath, ignored).lexically_normal().string();
    const BytePieces bytes = DataFilePieces(edited.table);

    Result<std::string, std::errc> written = WriteNewSaveFile(result.dataFile, bytes);
    if (!written.Ok()) {
        const std::string home = HomeDirectory();
        if (!home.empty()) {
            const std::string name = std::filesystem::path(result.dataFile).filename().string();
            written = WriteNewSaveFile(home + "/" + name, bytes);
        }
    }
    if (written.Ok()) {
        result.outcome = EmergencySave::Outcome::Written;
        result.savedTo = std::move(written.Value());
    } else {
        result.outcome = EmergencySave::Outcome::NotWritten;
        result.error = static_cast<int>(written.Error());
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
