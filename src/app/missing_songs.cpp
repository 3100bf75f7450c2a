/*
 * Lists the songs of a table whose files can't be found. MissingSongsReport goes through the
 * slots, SongFileSought makes a file name of each or passes it over, and the form of that name
 * decides where it is looked for.
 */
#include "app/missing_songs.h"

#include "app/playlist_report.h"
#include "app/song_directory.h"
#include "console/cp437.h"
#include "datafile/data_file.h"

namespace tw {

std::optional<std::string> SongFileSought(const std::string& song) {
    const std::string field = ShownFileName(song);
    if (field.empty() || field == "*NUL*" || field == ShownFileName(NewFileLine))
        return std::nullopt;
    // Only a dot after the last separator counts: C:\A.B\TUNE has no extension and becomes
    // C:\A.B\TUNE.SNG.
    const size_t lastPart = field.find_last_of("\\:");
    const bool hasExtension =
        field.find('.', lastPart == std::string::npos ? 0 : lastPart) != std::string::npos;
    return hasExtension ? field : field + ".SNG";
}

std::string MissingSongsReport(const SongTable& table,
                               const std::array<long long, MaxSongs + 1>& songLine,
                               const std::string& name, const DriveMap& drives,
                               const std::string& directory) {
    std::string report;
    // Slots count from 1, and `songLine` uses the same index. A song listed twice is reported
    // twice.
    for (int i = 1; i <= static_cast<int>(table.songCount); ++i) {
        const std::optional<std::string> file = SongFileSought(table.slot[i]);
        if (!file) continue;
        // A leading backslash alone means C:, so \TUNE.SNG is sought as C:\TUNE.SNG. The name is
        // never empty here, so front() is valid.
        const bool found = IsDosPath(*file)        ? DosFileExists(drives, *file)
                           : file->front() == '\\' ? DosFileExists(drives, "C:" + *file)
                                                   : FileFoundIn(drives, directory, *file);
        if (!found)
            report += name + ":" + std::to_string(songLine[i]) + ": " + Utf8Pictures(*file) +
                      " not found\n";
    }
    return report;
}

}  // namespace tw
