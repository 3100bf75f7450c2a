#include "datafile/drives.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "console/cp437.h"
#include "datafile/disk_image.h"
#include "datafile/error_from_errno.h"

namespace tw {
namespace {

char FoldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

// The host spells names in UTF-8: a byte 128-255 of a DOS name becomes the
// character the screen shows for it, so a file is named as the program shows
// it and host names with such characters can be typed.
std::string HostName(const std::string& dosName) {
    std::string host;
    for (char c : dosName) {
        const unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            host += c;
            continue;
        }
        AppendUtf8(Cp437Picture(b), host);
    }
    return host;
}

// The components after the drive, as host names, with "." and ".." worked
// out on the text; ".." at the drive's top stays there.
std::vector<std::string> SplitComponents(const std::string& rest) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        if (part.empty() || part == ".") {
        } else if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else {
            parts.push_back(HostName(part));
        }
        part.clear();
    };
    for (char c : rest) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    flush();
    return parts;
}

// Finds `wanted` in host directory `dir`: the exact name first, then the
// first name (in byte order) that differs only in the case of A-Z. The
// entry's name on the host, or nothing when the directory has none.
Result<std::optional<std::string>> FindEntry(const std::string& dir, const std::string& wanted) {
    struct stat st {};
    if (lstat((dir + "/" + wanted).c_str(), &st) == 0) return {wanted};
    if (errno != ENOENT) return ErrorFromErrno(errno, ErrorNumber::PathNotFound);

    DIR* d = opendir(dir.c_str());
    if (!d) return ErrorFromErrno(errno, ErrorNumber::PathNotFound);
    std::optional<std::string> found;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (SameIgnoringCase(name, wanted) && (!found || name < *found)) found = name;
    }
    closedir(d);
    return found;
}

// Finds `wanted` among the entries of a directory, by the same rule.
const DirectoryEntry* FindListed(const std::vector<DirectoryEntry>& entries,
                                 const std::string& wanted) {
    const DirectoryEntry* found = nullptr;
    for (const DirectoryEntry& e : entries) {
        if (e.name == wanted) return &e;
        if (!found && SameIgnoringCase(e.name, wanted)) found = &e;  // entries are in byte order
    }
    return found;
}

// DOS keeps short names in capitals: a file created in an image is named so.
std::string Capitals(std::string name) {
    for (char& c : name) c = FoldCase(c);
    return name;
}

// The walk of ResolveDosPath through the directories of an image.
Result<ResolvedPath> ResolveInImage(const std::string& image, std::uint64_t offset,
                                    const std::vector<std::string>& parts) {
    ImageFile file{image, offset, ""};
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        Result<std::vector<DirectoryEntry>> entries =
            ListImageDirectory({image, offset, file.path.empty() ? "/" : file.path});
        if (!entries.Ok()) return entries.Error();
        const DirectoryEntry* entry = FindListed(entries.Value(), parts[i]);
        if (!entry) {
            if (!last) return ErrorNumber::PathNotFound;
            file.path += "/" + Capitals(parts[i]);
            return ResolvedPath{image, false, file, false};
        }
        file.path += "/" + entry->name;
        if (!last && !entry->isDirectory) return ErrorNumber::PathNotFound;
        if (last) return ResolvedPath{image, true, file, entry->isDirectory};
    }
    file.path = "/";
    return ResolvedPath{image, true, file, true};
}

Result<void> CheckDirectory(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return ErrorFromErrno(errno, ErrorNumber::PathNotFound);
    if (!S_ISDIR(st.st_mode)) return ErrorNumber::PathNotFound;
    return {};
}

}  // namespace

Result<ResolvedPath> ResolveDosPath(const DriveMap& drives, const std::string& dosPath) {
    char letter = dosPath.size() >= 2 && dosPath[1] == ':' ? FoldCase(dosPath[0]) : '\0';
    if (letter < 'A' || letter > 'Z' || drives.hostDir[letter - 'A'].empty())
        return ErrorNumber::PathNotFound;
    if (dosPath.find('\0') != std::string::npos)  // the host would cut the name there
        return ErrorNumber::PathFileAccessError;
    std::string path = drives.hostDir[letter - 'A'];
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::vector<std::string> parts = SplitComponents(dosPath.substr(2));
    if (const std::optional<std::uint64_t>& offset = drives.imageOffset[letter - 'A'])
        return ResolveInImage(path, *offset, parts);

    if (Result<void> drive = CheckDirectory(path); !drive.Ok()) return drive.Error();

    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        Result<std::optional<std::string>> entry = FindEntry(path, parts[i]);
        if (!entry.Ok()) return entry.Error();
        const std::optional<std::string>& name = entry.Value();
        if (!name) {
            if (!last) return ErrorNumber::PathNotFound;
            return ResolvedPath{path + "/" + parts[i], false, std::nullopt, false};
        }
        path += "/" + *name;
        if (!last) {
            if (Result<void> dir = CheckDirectory(path); !dir.Ok()) return dir.Error();
        }
    }
    struct stat st {};
    const bool isDirectory = stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // With no components: the drive's directory itself.
    return ResolvedPath{path, true, std::nullopt, isDirectory};
}

Result<std::vector<DirectoryEntry>> ListDosDirectory(const DriveMap& drives,
                                                     const std::string& dosPath) {
    const Result<ResolvedPath> dir = ResolveDosPath(drives, dosPath);
    if (!dir.Ok()) return dir.Error();
    if (!dir.Value().exists || !dir.Value().isDirectory) return ErrorNumber::PathNotFound;
    if (dir.Value().inImage) return ListImageDirectory(*dir.Value().inImage);

    DIR* d = opendir(dir.Value().hostPath.c_str());
    if (!d) return ErrorFromErrno(errno, ErrorNumber::PathNotFound);
    std::vector<DirectoryEntry> entries;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st {};
        const std::string path = dir.Value().hostPath + "/" + name;
        entries.push_back({name, stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)});
    }
    closedir(d);
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace tw
