#include "app/playlist_report.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include "app/json_string.h"
#include "app/missing_songs.h"
#include "app/new_from_directory.h"
#include "app/playlist_sort.h"
#include "app/song_directory.h"
#include "console/cp437.h"
#include "console/error_number.h"
#include "datafile/data_file.h"
#include "datafile/default_data_file.h"
#include "editor/song_table_operations.h"

namespace tw {
namespace {

std::string WithoutEndBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The inside of a JSON string: each byte as its picture, in UTF-8.
std::string JsonInside(std::string_view bytes) { return JsonEscaped(Utf8Pictures(bytes)); }

std::string JsonString(const std::string& bytes) { return '"' + JsonInside(bytes) + '"'; }

// The same written out a piece at a time, so that a long song is never
// held a second time, converted.
void WriteJsonString(std::ostream& out, std::string_view bytes) {
    constexpr size_t Piece = size_t{64} * 1024;
    out << '"';
    for (size_t at = 0; at < bytes.size(); at += Piece) out << JsonInside(bytes.substr(at, Piece));
    out << '"';
}

// The data file named on the command line, or the default one, found
// through the drives.
struct NamedFile {
    std::string hostPath;  // a file named by its host path
    std::string dosPath;   // else one named by its DOS path
    std::string shown;     // the name its messages and report lines begin with
};

// A FILE that begins with a drive letter and a colon is a DOS path. A file
// on a host drive is shown by its host path, one in an image by its DOS path.
Result<NamedFile> FindFile(const std::string& file, const DriveMap& drives) {
    if (!file.empty() && !IsDosPath(file)) return NamedFile{file, "", file};
    const std::string dosPath =
        file.empty() ? DataFileFullName(DefaultDataPath, DefaultDataFileName) : file;
    const Result<ResolvedPath> found = ResolveDosPath(drives, dosPath);
    if (!found.Ok()) return found.Error();
    if (found.Value().inImage) return NamedFile{"", dosPath, dosPath};
    return NamedFile{found.Value().hostPath, "", found.Value().hostPath};
}

void Tell(std::ostream& err, const std::string& name, const std::string& message) {
    err << "tunewright: " << name << ": " << message << "\n";
}

// Where the songs of a data file are looked for: the directory it is in,
// a DOS path for a file named by one.
std::string SongDirectoryOf(const std::string& file) {
    if (file.empty()) return DefaultDataPath;
    const bool dos = IsDosPath(file);
    const size_t slash = file.find_last_of(dos ? "\\/" : "/");
    if (slash == std::string::npos) return dos ? file.substr(0, 2) : ".";
    return file.substr(0, std::max<size_t>(slash, dos ? 2 : 1));
}

// Saves `table` over the file it was read from, as --fix does; `doing`
// names the command in the message of a file changed meanwhile.
int SaveOverFile(const SongTable& table, const NamedFile& f, const DriveMap& drives,
                 const DiskFingerprint& onDisk, const std::string& doing, std::ostream& err) {
    // Nothing is replaced when the file is no longer what was read.
    if (const Result<void, SaveError> saved = f.dosPath.empty()
                                                  ? SaveHostFile(table, f.hostPath, &onDisk)
                                                  : SaveDosFile(table, drives, f.dosPath, &onDisk);
        !saved.Ok()) {
        if (saved.Error().changedOnDisk) {
            Tell(err, f.shown, "changed while " + doing + ", nothing written");
            return 1;
        }
        Tell(err, f.shown, SaveErrorMessage(saved.Error(), true));
        return 2;
    }
    return 0;
}

// No file was found: the default one is named as the edit menu names it.
void TellNotFound(std::ostream& err, const std::string& file, ErrorNumber error) {
    Tell(err, file.empty() ? DataFileFullName(DefaultDataPath, DefaultDataFileName) : file,
         ErrorMessage(error));
}

}  // namespace

std::string ShownFileName(const std::string& song) {
    return WithoutEndBlanks(ListFileNameOf(song));
}

std::string ShownTitle(const std::string& song) { return WithoutEndBlanks(ListTitleOf(song)); }

std::string ChangeReason(ReadChange change) {
    switch (change) {
        case ReadChange::TooManySongs:
            return "more than 88 songs, nothing from this line on is kept";
        case ReadChange::SplitAtComma: return "comma splits the line into songs";
        case ReadChange::QuotedItem: return "quotes read as a quoted item";
        case ReadChange::TrailingBlanks: return "trailing blanks dropped";
        case ReadChange::LeadingBlanks: return "leading blanks dropped";
        case ReadChange::BareReturn: return "bare CR, not a line end";
        case ReadChange::BareLineFeed: return "bare LF, not a line end";
        case ReadChange::LinuxLineEnds: return "Linux (LF-only) line ends";
        case ReadChange::MissingLineEnd: return "no line end at the end of the file";
        case ReadChange::NulBytes: return "NUL bytes dropped";
        case ReadChange::EndMark: return "Ctrl+Z ends the file, the rest is dropped";
    }
    return {};
}

std::string CheckReport(const std::string& name, const ReadLog& log) {
    // A quoted item is told once it has ended, so its line may come late.
    ReadLog ordered = log;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const ReadEvent& a, const ReadEvent& b) { return a.line < b.line; });
    std::set<std::pair<long long, ReadChange>> told;
    std::string report;
    for (const ReadEvent& e : ordered) {
        if (!told.insert({e.line, e.change}).second) continue;
        report += name + ":" + std::to_string(e.line) + ": " + ChangeReason(e.change) + "\n";
    }
    return report;
}

std::string SongListText(const SongTable& table) {
    std::string text;
    for (int i = 1; i <= static_cast<int>(table.songCount); ++i) {
        const std::string& song = table.slot[i];
        text += std::to_string(i) + "\t" + Utf8Pictures(ShownFileName(song)) + "\t" +
                Utf8Pictures(ShownTitle(song)) + "\n";
    }
    return text;
}

void WriteSongListJson(std::ostream& out, const SongTable& table) {
    const int count = static_cast<int>(table.songCount);
    if (count == 0) {
        out << "[]\n";
        return;
    }
    out << "[\n";
    for (int i = 1; i <= count; ++i) {
        const std::string& song = table.slot[i];
        out << "  {\"number\": " << i << ", \"file\": " << JsonString(ShownFileName(song))
            << ", \"title\": " << JsonString(ShownTitle(song)) << ", \"text\": ";
        WriteJsonString(out, song);
        out << "}" << (i < count ? ",\n" : "\n");
    }
    out << "]\n";
}

namespace {

// --list, --list --json and --check on a table read from `shown`.
int ReportOnTable(PlaylistCommand command, const std::string& shown, const SongTable& table,
                  const ReadLog& log, bool truncated, std::ostream& out, std::ostream& err) {
    if (command == PlaylistCommand::Check) {
        out << CheckReport(shown, log);
        return log.empty() ? 0 : 1;
    }
    if (truncated) Tell(err, shown, "only the first 88 songs were loaded");
    if (command == PlaylistCommand::List)
        out << SongListText(table);
    else
        WriteSongListJson(out, table);
    return 0;
}

// The refusal of a command that writes its file, or looks beside it, to
// take it from standard input.
std::string StandardInputRefusal(const std::string& option, const std::string& why) {
    return "tunewright: " + option + " can't take its file from standard input (-): " + why + "\n";
}

}  // namespace

int RunPlaylistCommand(PlaylistCommand command, const std::string& file, const DriveMap& drives,
                       std::ostream& out, std::ostream& err) {
    const Result<NamedFile> named = FindFile(file, drives);
    if (!named.Ok()) {
        TellNotFound(err, file, named.Error());
        return 2;
    }
    const NamedFile& f = named.Value();
    SongTable table;
    ReadLog log;
    const LoadResult loaded = f.dosPath.empty() ? LoadHostFile(table, f.hostPath, &log)
                                                : LoadDosFile(table, drives, f.dosPath, &log);
    if (!loaded.Ok()) {
        Tell(err, f.shown, ErrorMessage(loaded.Error()));
        return 2;
    }
    const bool truncated = loaded.Value().truncated;
    switch (command) {
        case PlaylistCommand::List:
        case PlaylistCommand::ListJson:
        case PlaylistCommand::Check:
            return ReportOnTable(command, f.shown, table, log, truncated, out, err);
        case PlaylistCommand::Fix: {
            // A save would drop the songs after the 88th: the file stays.
            if (truncated) {
                out << CheckReport(f.shown, log);
                return 1;
            }
            if (log.empty()) return 0;
            const int status = SaveOverFile(table, f, drives, loaded.Value().onDisk, "fixing", err);
            if (status == 0) out << CheckReport(f.shown, log);
            return status;
        }
        case PlaylistCommand::SortByFileName:
        case PlaylistCommand::SortByTitle: {
            if (truncated) {
                Tell(err, f.shown, "more than 88 songs, left as it is");
                return 1;
            }
            const SongTable sorted =
                SortedTable(table, command == PlaylistCommand::SortByFileName ? SortField::FileName
                                                                              : SortField::Title);
            if (sorted == table) return 0;
            return SaveOverFile(sorted, f, drives, loaded.Value().onDisk, "sorting", err);
        }
        case PlaylistCommand::Missing: {
            if (truncated) Tell(err, f.shown, "only the first 88 songs were loaded");
            const std::string report = MissingSongsReport(table, loaded.Value().songLine, f.shown,
                                                          drives, SongDirectoryOf(file));
            out << report;
            return report.empty() ? 0 : 1;
        }
    }
    return 2;
}

int RunNewFromCommand(const std::string& songDirectory, bool replace, const std::string& file,
                      const DriveMap& drives, std::ostream& err) {
    if (file == "-") {
        err << StandardInputRefusal("--new-from", "it writes the file");
        return 2;
    }
    const Result<NamedFile> named = FindFile(file, drives);
    if (!named.Ok()) {
        TellNotFound(err, file, named.Error());
        return 2;
    }
    const NamedFile& f = named.Value();
    const Result<std::vector<std::string>> files = FilesInDirectory(drives, songDirectory);
    if (!files.Ok()) {
        Tell(err, songDirectory, ErrorMessage(files.Error()));
        return 2;
    }
    const bool exists =
        f.dosPath.empty() ? HostFileExists(f.hostPath) : DosFileExists(drives, f.dosPath);
    if (!replace && exists) {
        err << "tunewright: " << f.shown << " exists\n";
        return 1;
    }
    const SongsFromFiles songs = SongsOfFiles(files.Value());
    for (const std::string& name : songs.notDosNames)
        Tell(err, songDirectory, name + " is not a DOS 8.3 name, left out");
    for (const std::string& name : songs.leftOut)
        Tell(err, songDirectory, name + " left out, a data file holds 88 songs");
    if (const Result<void, SaveError> saved = f.dosPath.empty()
                                                  ? SaveHostFile(songs.table, f.hostPath)
                                                  : SaveDosFile(songs.table, drives, f.dosPath);
        !saved.Ok()) {
        Tell(err, f.shown, SaveErrorMessage(saved.Error(), true));
        return 2;
    }
    return songs.leftOut.empty() ? 0 : 1;
}

int RunPlaylistCommandOnInput(PlaylistCommand command, std::istream& in, std::ostream& out,
                              std::ostream& err) {
    if (command == PlaylistCommand::Missing) {
        err << StandardInputRefusal("--missing", "it looks for the songs in the file's directory");
        return 2;
    }
    if (command != PlaylistCommand::List && command != PlaylistCommand::ListJson &&
        command != PlaylistCommand::Check) {
        const bool fix = command == PlaylistCommand::Fix;
        err << StandardInputRefusal(fix ? "--fix" : "--sort", "it writes the file");
        return 2;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        Tell(err, "-", "can't be read");
        return 2;
    }
    SongTable table;
    ReadLog log;
    const LoadResult loaded = ParseDataFile(bytes, table, &log);
    if (!loaded.Ok()) {
        Tell(err, "-", ErrorMessage(loaded.Error()));
        return 2;
    }
    return ReportOnTable(command, "-", table, log, loaded.Value().truncated, out, err);
}

}  // namespace tw
