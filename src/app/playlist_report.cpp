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

// The inside of a JSON string: each byte as its picture, in UTF-8.
std::string JsonInside(std::string_view bytes) {
    std::string json;
    for (char c : Utf8Pictures(bytes)) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    return json;
}

std::string JsonString(const std::string& bytes) { return '"' + JsonInside(bytes) + '"'; }

// The same written out a piece at a time, so that a long song is never
// held a second time, converted.
void WriteJsonString(std::ostream& out, std::string_view bytes) {
    constexpr size_t Piece = size_t{64} * 1024;
    out << '"';
    for (size_t at = 0; at < bytes.size(); at += Piece) out << JsonInside(bytes.substr(at, Piece));
    out << '"';
}

// The data file named on the command line, or the default one as found on
// the host through the drives.
struct NamedFile {
    std::string hostPath;
    std::string shown;  // the name its messages and report lines begin with
};

Result<NamedFile> FindFile(const std::string& file, const DriveMap& drives) {
    if (!file.empty()) return NamedFile{file, file};
    const EditingRun defaults;
    const Result<ResolvedPath> found =
        ResolveDosPath(drives, DataFileFullName(defaults.DataPath, defaults.DataFileName));
    if (!found.Ok()) return found.Error();
    return NamedFile{found.Value().hostPath, found.Value().hostPath};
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

void WriteSongListJson(std::ostream& out, const SongTable& table) {
    const int count = static_cast<int>(table.SongCount);
    if (count == 0) {
        out << "[]\n";
        return;
    }
    out << "[\n";
    for (int i = 1; i <= count; ++i) {
        const std::string& song = table.slot[i];
        out << "  {\"number\": " << i
            << ", \"file\": " << JsonString(WithoutEndBlanks(ListFileNameOf(song)))
            << ", \"title\": " << JsonString(WithoutEndBlanks(ListTitleOf(song))) << ", \"text\": ";
        WriteJsonString(out, song);
        out << "}" << (i < count ? ",\n" : "\n");
    }
    out << "]\n";
}

int RunPlaylistCommand(PlaylistCommand command, const std::string& file, const DriveMap& drives,
                       std::ostream& out, std::ostream& err) {
    const Result<NamedFile> named = FindFile(file, drives);
    if (!named.Ok()) {
        Tell(err, DataFileFullName(EditingRun{}.DataPath, EditingRun{}.DataFileName),
             ErrorMessage(named.Error()));
        return 2;
    }
    const NamedFile& f = named.Value();
    SongTable table;
    ReadLog log;
    const LoadResult loaded = LoadHostFile(table, f.hostPath, &log);
    if (!loaded.Ok()) {
        Tell(err, f.shown, ErrorMessage(loaded.Error()));
        return 2;
    }
    const bool truncated = loaded.Value().truncated;
    switch (command) {
        case PlaylistCommand::List:
        case PlaylistCommand::ListJson:
            if (truncated) Tell(err, f.shown, "only the first 88 songs were loaded");
            if (command == PlaylistCommand::List)
                out << SongListText(table);
            else
                WriteSongListJson(out, table);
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
                    SaveHostFile(table, f.hostPath, &loaded.Value().onDisk);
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
