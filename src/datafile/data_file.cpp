/*
 * Loads and saves the song table as a file on the host or inside a disk image. DOS paths are
 * resolved through the drive map first, and the result decides between the image routines and the
 * host ones. Loads read into a table of their own and replace the caller's only on success. Saves
 * turn the table into pieces of bytes, with quotes or a tab added where the reader would otherwise
 * alter a song. Loads and SaveSongTable also give a fingerprint of the content, against which the
 * file can be compared later.
 */
#include "datafile/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "datafile/byte_search.h"
#include "datafile/disk_image.h"
#include "datafile/error_from_errno.h"
#include "datafile/file_lock.h"
#include "datafile/item_reader.h"
#include "datafile/open_file.h"
#include "datafile/safe_write.h"

namespace tw {
namespace {

constexpr const char* CarriageReturnLineFeed = "\r\n";
// Tries at a file that saves keep replacing before a load gives up on it.
constexpr int MaxLoadReopens = 20;

// The error of a file that would not open for reading.
ErrorNumber OpenFailure(const std::string& hostPath) {
    // errno still comes from the failed open, so no call that could change it may go before this.
    if (errno != ENOENT) return ErrorFromErrno(errno, ErrorNumber::FileNotFound);
    // Only the file is missing, or already a directory on the way to it.
    const size_t slash = hostPath.find_last_of('/');
    // The slash stays on the directory, so that "/x" looks in "/" and not in an empty path; a bare
    // name looks in ".".
    const std::string dir = slash == std::string::npos ? "." : hostPath.substr(0, slash + 1);
    struct stat st {};
    const bool dirFound = stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // For "/d/x" the answer is FileNotFound while "/d" is a directory, and PathNotFound when it is
    // missing.
    return dirFound ? ErrorNumber::FileNotFound : ErrorNumber::PathNotFound;
}

// Whether the reader, given the song unquoted, would split it at a comma or
// line end or drop blanks at its ends; for a song that is not empty.
bool ReaderWouldAlter(std::string_view song) {
    // A space counts at both ends but a tab only at the front. front() and back() are why the song
    // must not be empty.
    return HoldsAnyOf(song, ",\r\n") || song.front() == ' ' || song.front() == '\t' ||
           song.back() == ' ';
}

}  // namespace

bool SaveQuotes(std::string_view song) {
    // The empty test has to come first, as ReaderWouldAlter needs a character to look at. A song
    // such as a,b is quoted; one that holds a double quote is not, since the reader would take
    // that quote for the closing one.
    return !song.empty() && !HoldsAnyOf(song, "\"") && ReaderWouldAlter(song);
}

std::string DataFileFullName(const std::string& directory, const std::string& fileName) {
    return directory + "\\" + fileName;
}

// Only a song with a double quote in it can fail: a"b is written as it stands, but a",b would be
// split at the comma and cannot be quoted. Holding a quote also means that it is not empty, as
// ReaderWouldAlter requires.
bool FileCanHoldSong(std::string_view song) {
    if (!HoldsAnyOf(song, "\"")) return true;  // quoted where it needs it
    // Written unquoted, so nothing in it may split it or be dropped at its ends.
    return !ReaderWouldAlter(song);
}

WrittenAround WrittenAroundSong(std::string_view song) {
    if (SaveQuotes(song)) return {"\"", "\""};
    // A song holding a double quote cannot be quoted. One that begins with
    // it goes after a tab, which the reader drops, so that it is not read as
    // a quoted item.
    if (!song.empty() && song.front() == '"') return {"\t", ""};
    return {};
}

LoadResult ParseDataFile(std::string_view bytes, SongTable& table, ReadLog* log) {
    ByteSource in(bytes);
    return ReadSongTable(in, table, log);
}

// The pieces are views, not copies, so the table must live on with its songs unchanged for as long
// as they are used.
BytePieces DataFilePieces(const SongTable& table) {
    BytePieces pieces;
    const int count = static_cast<int>(table.songCount);
    // Slots count from 1, and the second limit keeps a songCount above MaxSongs from reading past
    // the last song.
    for (int i = 1; i <= count && i <= MaxSongs; ++i) {
        const WrittenAround around = WrittenAroundSong(table.slot[i]);
        // The song a,b becomes a quote, the text, a quote and the line end; an empty song adds no
        // piece but its line end.
        for (const std::string_view piece :
             {around.before, std::string_view(table.slot[i]), around.after})
            if (!piece.empty()) pieces.push_back(piece);
        pieces.emplace_back(CarriageReturnLineFeed);
    }
    return pieces;
}

// Joins the views into a string of its own, which no longer depends on the table.
std::string FormatDataFile(const SongTable& table) {
    std::string bytes;
    for (const std::string_view piece : DataFilePieces(table)) bytes += piece;
    return bytes;
}

namespace {

// A file inside a disk image, read whole under a shared lock on the image.
LoadResult LoadImageFile(SongTable& table, const ImageFile& file, ReadLog* log,
                         const ReadCheck& check) {
    for (int attempt = 0; attempt < MaxLoadReopens; ++attempt) {
        const OpenFile image{open(file.image.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
        if (image.fd < 0) return ErrorFromErrno(errno, ErrorNumber::PathNotFound);
        if (!LockWholeFile(image.fd, LockKind::Shared, check)) return ErrorNumber::PermissionDenied;
        // ReadImageFile is given the image's name, not this descriptor, so the lock covers the
        // read only while the name still leads to the locked file. If the image was replaced
        // during the wait, the new one is opened and locked.
        if (!StillNamedBy(image.fd, file.image)) continue;
        const Result<std::string> bytes = ReadImageFile(file);
        if (!bytes.Ok()) return bytes.Error();
        // Parsed apart from `table`, which a failed parse must leave as it was.
        SongTable loaded;
        LoadResult result = ParseDataFile(bytes.Value(), loaded, log);
        if (!result.Ok()) return result;
        table = std::move(loaded);
        // The path reported is the file's own name placed in the image's directory: image
        // "/d/a.img" with path "S/X.DAT" gives "/d/X.DAT". Where there is no slash, rfind gives
        // npos, and adding 1 wraps to 0, so the directory is empty or the whole path is the name.
        const std::string dir = file.image.substr(0, file.image.rfind('/') + 1);
        result.Value().hostPath = dir + file.path.substr(file.path.rfind('/') + 1);
        result.Value().onDisk = FingerprintOf(BytePieces{bytes.Value()});
        return result;
    }
    // Reached when each of the tries found the image replaced after it was locked.
    return ErrorNumber::PermissionDenied;
}

}  // namespace

LoadResult LoadSongTable(SongTable& table, const DriveMap& drives, const std::string& dataPath,
                         const std::string& dataFileName, const ReadCheck& check) {
    return LoadDosFile(table, drives, DataFileFullName(dataPath, dataFileName), nullptr, check);
}

LoadResult LoadDosFile(SongTable& table, const DriveMap& drives, const std::string& dosPath,
                       ReadLog* log, const ReadCheck& check) {
    const Result<ResolvedPath> file = ResolveDosPath(drives, dosPath);
    if (!file.Ok()) return file.Error();
    const ResolvedPath& found = file.Value();
    // Tested ahead of the split, so a missing file gets the same error on the host and in an
    // image.
    if (!found.exists) return ErrorNumber::FileNotFound;
    if (!found.inImage) return LoadHostFile(table, found.hostPath, log, check);
    // Only the image branch needs this test, since LoadHostFile itself refuses anything but a
    // regular file.
    if (found.isDirectory) return ErrorNumber::PathFileAccessError;
    return LoadImageFile(table, *found.inImage, log, check);
}

LoadResult LoadHostFile(SongTable& table, const std::string& hostPath, ReadLog* log,
                        const ReadCheck& check) {
    // A save may rename a new file over the one opened while its lock is
    // waited for: then the new one is read.
    for (int attempt = 0; attempt < MaxLoadReopens; ++attempt) {
        // Not blocking on a pipe: anything but a plain file is refused below.
        const OpenFile file{open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
        const int fd = file.fd;
        // Called straight after the open, because OpenFailure reads errno.
        if (fd < 0) return OpenFailure(hostPath);
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return ErrorNumber::PathFileAccessError;
        if (!LockWholeFile(fd, LockKind::Shared, check)) return ErrorNumber::PermissionDenied;
        if (!StillNamedBy(fd, hostPath)) continue;
        // The time is taken before the fstat it is paired with, and SettledStampOf gets both.
        const std::int64_t statTime = WallClockNs();
        // The first fstat came before the wait for the lock, and the file may have been written
        // meanwhile; the size and stamp kept below come from this one. A failure here uses up a
        // try.
        if (fstat(fd, &st) != 0) continue;
        // Read into a table of its own, so that a failure leaves the one shown.
        SongTable loaded;
        // Fed with each chunk that the source hands on, so the file need not be read a second time
        // for its fingerprint. It is declared before the source, whose callback refers to it.
        ByteHash hash;
        ByteSource in(
            fd, [&](std::string_view chunk) { hash.Add(chunk); }, check);
        LoadResult result = ReadSongTable(in, loaded, log);
        if (!result.Ok()) return result;
        table = std::move(loaded);
        result.Value().hostPath = hostPath;
        // The length hashed and the size from fstat are kept as separate values.
        result.Value().onDisk = {hash.Value(), hash.Length(),
                                 static_cast<std::uint64_t>(st.st_size),
                                 SettledStampOf(st, statTime)};
        return result;
    }
    return ErrorNumber::PermissionDenied;
}

namespace {

Result<void, SaveError> ReplaceDosFile(const DriveMap& drives, const std::string& dosPath,
                                       const BytePieces& bytes, const DiskFingerprint* expected,
                                       const ReadCheck& check) {
    const Result<ResolvedPath> file = ResolveDosPath(drives, dosPath);
    if (!file.Ok()) return SaveError{file.Error()};
    const ResolvedPath& found = file.Value();
    // Whether the file exists is not asked here, unlike in LoadDosFile, so a path that resolves
    // but has no file yet still reaches the writer.
    if (!found.inImage) return ReplaceFileContent(found.hostPath, bytes, expected, check);
    if (found.isDirectory) return SaveError{ErrorNumber::PathFileAccessError};
    std::string joined;  // a file in an image is written whole, through mtools
    for (std::string_view piece : bytes) joined += piece;
    return ReplaceImageFileContent(*found.inImage, joined, expected, check);
}

Result<void, SaveError> ReplaceDataFile(const DriveMap& drives, const std::string& directory,
                                        const std::string& fileName, const BytePieces& bytes,
                                        const DiskFingerprint* expected, const ReadCheck& check) {
    return ReplaceDosFile(drives, DataFileFullName(directory, fileName), bytes, expected, check);
}

}  // namespace

Result<DiskFingerprint, SaveError> SaveSongTable(const SongTable& table, const DriveMap& drives,
                                                 const std::string& dataPath,
                                                 const std::string& dataFileName,
                                                 const DiskFingerprint* expected,
                                                 const ReadCheck& check) {
    // The same pieces are written and then fingerprinted, so the answer describes exactly the
    // bytes handed to the writer, without reading the file back.
    const BytePieces bytes = DataFilePieces(table);
    Result<void, SaveError> saved =
        ReplaceDataFile(drives, dataPath, dataFileName, bytes, expected, check);
    if (!saved.Ok()) return saved.Error();
    return FingerprintOf(bytes);
}

Result<void, SaveError> SaveDosFile(const SongTable& table, const DriveMap& drives,
                                    const std::string& dosPath, const DiskFingerprint* expected) {
    // The pieces are a temporary that lasts until the call returns, and `table` outlives it, so
    // the views stay valid throughout.
    return ReplaceDosFile(drives, dosPath, DataFilePieces(table), expected, {});
}

Result<void, SaveError> SaveHostFile(const SongTable& table, const std::string& hostPath,
                                     const DiskFingerprint* expected) {
    return ReplaceFileContent(hostPath, DataFilePieces(table), expected, {});
}

Result<void, SaveError> WriteNewDataFile(const DriveMap& drives, const std::string& directory,
                                         const std::string& fileName) {
    // The new file is one line, NewFileLine and its line end. With nullptr there is no fingerprint
    // to hold an existing file against.
    return ReplaceDataFile(drives, directory, fileName, {NewFileLine, CarriageReturnLineFeed},
                           nullptr, {});
}

bool HostFileExists(const std::string& hostPath) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts. Any failure of stat, not
    // just a missing file, gives false.
    return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DosFileExists(const DriveMap& drives, const std::string& dosPath) {
    const Result<ResolvedPath> file = ResolveDosPath(drives, dosPath);
    if (!file.Ok() || !file.Value().exists) return false;
    // For an image the resolved path already tells a file from a directory; a host path still has
    // to be looked at for its type.
    if (file.Value().inImage) return !file.Value().isDirectory;
    return HostFileExists(file.Value().hostPath);
}

bool DataFileExists(const DriveMap& drives, const std::string& directory,
                    const std::string& fileName) {
    return DosFileExists(drives, DataFileFullName(directory, fileName));
}

DiskState DataFileState(const DriveMap& drives, const std::string& dataPath,
                        const std::string& dataFileName, DiskFingerprint& fingerprint,
                        const ReadCheck& check) {
    const Result<ResolvedPath> file =
        ResolveDosPath(drives, DataFileFullName(dataPath, dataFileName));
    // A path that does not resolve tells nothing about the file, so it is reported as unchanged
    // and not as Gone. An image that cannot be read is treated the same way below.
    if (!file.Ok()) return DiskState::AsLastSeen;
    if (!file.Value().exists) return DiskState::Gone;
    const std::optional<ImageFile>& inImage = file.Value().inImage;
    if (!inImage) return CompareWithDisk(file.Value().hostPath, fingerprint, check);
    const Result<std::string> bytes = ReadImageFile(*inImage);
    if (!bytes.Ok()) return DiskState::AsLastSeen;
    return CompareWithBytes(bytes.Value(), fingerprint);
}

std::optional<DiskFingerprint> DataFileFingerprint(const DriveMap& drives,
                                                   const std::string& dataPath,
                                                   const std::string& dataFileName,
                                                   const ReadCheck& check) {
    const Result<ResolvedPath> file =
        ResolveDosPath(drives, DataFileFullName(dataPath, dataFileName));
    // nullopt stands for a missing file as well as for one that could not be resolved or read, so
    // a caller that must tell these apart needs DataFileState, which answers Gone for a missing
    // file.
    if (!file.Ok() || !file.Value().exists) return std::nullopt;
    const std::optional<ImageFile>& inImage = file.Value().inImage;
    if (!inImage) return FingerprintOfFile(file.Value().hostPath, check);
    const Result<std::string> bytes = ReadImageFile(*inImage);
    if (!bytes.Ok()) return std::nullopt;
    return FingerprintOf(BytePieces{bytes.Value()});
}

}  // namespace tw
