#include "datafile/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/console.h"
#include "datafile/item_reader.h"
#include "datafile/safe_write.h"

namespace tw {
namespace {

constexpr const char* CarriageReturnLineFeed = "\r\n";

// A song the reader would not give back as it stands: it would be split at
// a comma or line end, or lose blanks at its ends.
bool NeedsQuotes(std::string_view song) {
    if (song.empty()) return false;
    return song.find_first_of(",\r\n") != std::string_view::npos || song.front() == ' ' ||
           song.front() == '\t' || song.back() == ' ';
}

}  // namespace

std::string DataFileFullName(const std::string& directory, const std::string& fileName) {
    return directory + "\\" + fileName;
}

LoadResult ParseDataFile(std::string_view bytes, SongTable& table) {
    ByteSource in(bytes);
    return ReadSongTable(in, table);
}

std::string FormatDataFile(const SongTable& table) {
    std::string bytes;
    int count = static_cast<int>(table.SongCount);
    for (int i = 1; i <= count && i <= MaxSongs; ++i) {
        const std::string& song = table.slot[i];
        // A song holding a double quote cannot be quoted; it goes as it stands.
        if (NeedsQuotes(song) && song.find('"') == std::string::npos)
            bytes += '"' + song + '"';
        else
            bytes += song;
        bytes += CarriageReturnLineFeed;
    }
    return bytes;
}

LoadResult LoadSongTable(SongTable& table, const DriveMap& drives, const std::string& DataPath,
                         const std::string& DataFileName) {
    LoadResult result;
    ResolvedPath file = ResolveDosPath(drives, DataFileFullName(DataPath, DataFileName));
    if (file.error) {
        result.error = file.error;
        return result;
    }
    if (!file.exists) {
        result.error = Err::FileNotFound;
        return result;
    }
    // Not blocking on a pipe: anything but a plain file is refused below.
    int fd = open(file.hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.error =
            errno == ENOENT ? Err::FileNotFound : ErrorFromErrno(errno, Err::FileNotFound);
        return result;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        result.error = Err::PathFileAccessError;
        return result;
    }
    // Read into a table of its own, so that a failure leaves the one shown.
    SongTable loaded;
    ByteSource in(fd);
    result = ReadSongTable(in, loaded);
    close(fd);
    if (result.error == 0) table = std::move(loaded);
    result.hostPath = file.hostPath;
    return result;
}

namespace {

int ReplaceDataFile(const DriveMap& drives, const std::string& directory,
                    const std::string& fileName, std::string_view bytes) {
    ResolvedPath file = ResolveDosPath(drives, DataFileFullName(directory, fileName));
    if (file.error) return file.error;
    return ReplaceFileContent(file.hostPath, bytes);
}

}  // namespace

int SaveSongTable(const SongTable& table, const DriveMap& drives, const std::string& DataPath,
                  const std::string& DataFileName) {
    return ReplaceDataFile(drives, DataPath, DataFileName, FormatDataFile(table));
}

int WriteNewDataFile(const DriveMap& drives, const std::string& directory,
                     const std::string& fileName) {
    return ReplaceDataFile(drives, directory, fileName,
                           std::string(NewFileLine) + CarriageReturnLineFeed);
}

bool DataFileExists(const DriveMap& drives, const std::string& directory,
                    const std::string& fileName) {
    ResolvedPath file = ResolveDosPath(drives, DataFileFullName(directory, fileName));
    // Only a file has content to lose; the write refuses a directory by itself.
    struct stat st {};
    return file.error == 0 && file.exists && stat(file.hostPath.c_str(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

}  // namespace tw
