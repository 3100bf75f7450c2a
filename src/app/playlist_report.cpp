#include "app/playlist_report.h"

#include <algorithm>
#include <set>
#include <utility>

#include "console/cp437.h"
#include "console/error_number.h"
#include "datafile/data_file.h"
#include "editor/editing_run.h"
#include "editor/song_table_operations.h"

namespace tw {
namespace {

std::string WithoutEndBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string JsonString(const std::string& bytes) {
    std::string json = "\"";
    for (char c : Utf8Pictures(bytes)) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    return json + "\"";
}

// The data file named on the command line, or the default one, found
// through the drives.
struct NamedFile {
    std::string hostPath;  // a file named by its host path
    std::string dosPath;   // else one named by its DOS path
    std::string shown;     // the name its messages and report lines begin with
};

bool IsDosPath(const std::string& file) {
    return file.size() >= 2 && file[1] == ':' &&
           ((file[0] >= 'A' && file[0] <= 'Z') || (file[0] >= 'a' && file[0] <= 'z'));
}

// A FILE that begins with a drive letter and a colon is a DOS path. A file
// on a host drive is shown by its host path, one in an image by its DOS path.
Result<NamedFile> FindFile(const std::string& file, const DriveMap& drives) {
    if (!file.empty() && !IsDosPath(file)) return NamedFile{file, "", file};
    const EditingRun defaults;
    const std::string dosPath =
        file.empty() ? DataFileFullName(defaults.DataPath, defaults.DataFileName) : file;
    const Result<ResolvedPath> found = ResolveDosPath(drives, dosPath);
    if (!found.Ok()) return found.Error();
    if (found.Value().inImage) return NamedFile{"", dosPath, dosPath};
    return NamedFile{found.Value().hostPath, "", found.Value().hostPath};
}

void Tell(std::ostream& err, const std::string& name, const std::string& message) {
    err << "tunewright: " << name << ": " << message << "\n";
}

}  // namespace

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
    for (int i = 1; i <= static_cast<int>(table.SongCount); ++i) {
        const std::string& song = table.slot[i];
        text += std::to_string(i) + "\t" + Utf8Pictures(WithoutEndBlanks(ListFileNameOf(song))) +
                "\t" + Utf8Pictures(WithoutEndBlanks(ListTitleOf(song))) + "\n";
    }
    return text;
}

std::string SongListJson(const SongTable& table) {
    const int count = static_cast<int>(table.SongCount);
    if (count == 0) return "[]\n";
    std::string json = "[\n";
    for (int i = 1; i <= count; ++i) {
        const std::string& song = table.slot[i];
        json += "  {\"number\": " + std::to_string(i) +
                ", \"file\": " + JsonString(WithoutEndBlanks(ListFileNameOf(song))) +
                ", \"title\": " + JsonString(WithoutEndBlanks(ListTitleOf(song))) +
                ", \"text\": " + JsonString(song) + "}" + (i < count ? ",\n" : "\n");
    }
    return json + "]\n";
}

int RunPlaylistCommand(PlaylistCommand command, const std::string& file, const DriveMap& drives,
                       std::ostream& out, std::ostream& err) {
    const Result<NamedFile> named = FindFile(file, drives);
    if (!named.Ok()) {
        Tell(err,
             file.empty() ? DataFileFullName(EditingRun{}.DataPath, EditingRun{}.DataFileName)
                          : file,
             ErrorMessage(named.Error()));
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
            if (truncated) Tell(err, f.shown, "only the first 88 songs were loaded");
            out << (command == PlaylistCommand::List ? SongListText(table) : SongListJson(table));
            return 0;
        case PlaylistCommand::Check: out << CheckReport(f.shown, log); return log.empty() ? 0 : 1;
        case PlaylistCommand::Fix:
            // A save would drop the songs after the 88th: the file stays.
            if (truncated) {
                out << CheckReport(f.shown, log);
                return 1;
            }
            if (log.empty()) return 0;
            // Nothing is replaced when the file is no longer what was read.
            if (const Result<void, SaveError> saved =
                    f.dosPath.empty()
                        ? SaveHostFile(table, f.hostPath, &loaded.Value().onDisk)
                        : SaveDosFile(table, drives, f.dosPath, &loaded.Value().onDisk);
                !saved.Ok()) {
                if (saved.Error().changedOnDisk) {
                    Tell(err, f.shown, "changed while fixing, nothing written");
                    return 1;
                }
                Tell(err, f.shown, SaveErrorMessage(saved.Error(), true));
                return 2;
            }
            out << CheckReport(f.shown, log);
            return 0;
    }
    return 2;
}

}  // namespace tw
