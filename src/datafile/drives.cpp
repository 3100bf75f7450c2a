#include "datafile/drives.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"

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
        const char32_t u = Cp437Picture(b);  // below U+10000 for every byte
        if (u < 0x800) {
            host += static_cast<char>(0xC0 | (u >> 6));
        } else {
            host += static_cast<char>(0xE0 | (u >> 12));
            host += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        }
        host += static_cast<char>(0x80 | (u & 0x3F));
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

struct Lookup {
    int error = 0;
    std::optional<std::string> name;  // the entry's name on the host, when found
};

// Finds `wanted` in host directory `dir`: the exact name first, then the
// first name (in byte order) that differs only in the case of A-Z.
Lookup FindEntry(const std::string& dir, const std::string& wanted) {
    struct stat st {};
    if (lstat((dir + "/" + wanted).c_str(), &st) == 0) return {0, wanted};
    if (errno != ENOENT) return {ErrorFromErrno(errno, Err::PathNotFound), {}};

    DIR* d = opendir(dir.c_str());
    if (!d) return {ErrorFromErrno(errno, Err::PathNotFound), {}};
    Lookup found;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (SameIgnoringCase(name, wanted) && (!found.name || name < *found.name))
            found.name = name;
    }
    closedir(d);
    return found;
}

// True when `path` leads to a directory; otherwise sets `error`.
bool IsDirectory(const std::string& path, int& error) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = ErrorFromErrno(errno, Err::PathNotFound);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = Err::PathNotFound;
        return false;
    }
    return true;
}

}  // namespace

int ErrorFromErrno(int e, int fallback) {
    switch (e) {
        case ENOENT:
        case ENOTDIR:
        case ELOOP: return Err::PathNotFound;
        case EACCES:
        case EPERM:
        case EISDIR: return Err::PathFileAccessError;
        case EROFS:
        case ETXTBSY:
        case EBUSY:
        case EAGAIN: return Err::PermissionDenied;
        case ENOMEDIUM: return Err::DiskNotReady;
        case EMEDIUMTYPE: return Err::DiskMediaError;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return Err::DiskFull;
        case EMFILE:
        case ENFILE: return Err::TooManyFiles;
        case ENAMETOOLONG:  // a path longer than the host takes leads nowhere
            return Err::PathNotFound;
        case EINVAL:  // a name the host's file system refuses
        case EILSEQ: return Err::PathFileAccessError;
        case ENXIO:
        case ENODEV: return Err::DiskNotReady;
        case EIO: return Err::DeviceIOError;
        default: return fallback;
    }
}

ResolvedPath ResolveDosPath(const DriveMap& drives, const std::string& dosPath) {
    ResolvedPath r;
    char letter = dosPath.size() >= 2 && dosPath[1] == ':' ? FoldCase(dosPath[0]) : '\0';
    if (letter < 'A' || letter > 'Z' || drives.hostDir[letter - 'A'].empty()) {
        r.error = Err::PathNotFound;
        return r;
    }
    if (dosPath.find('\0') != std::string::npos) {  // the host would cut the name there
        r.error = Err::PathFileAccessError;
        return r;
    }
    std::string path = drives.hostDir[letter - 'A'];
    while (path.size() > 1 && path.back() == '/') path.pop_back();

    if (!IsDirectory(path, r.error)) return r;

    std::vector<std::string> parts = SplitComponents(dosPath.substr(2));
    r.exists = true;  // the drive's directory itself
    for (size_t i = 0; i < parts.size(); ++i) {
        bool last = i + 1 == parts.size();
        Lookup l = FindEntry(path, parts[i]);
        if (l.error) {
            r.error = l.error;
            return r;
        }
        if (!l.name) {
            if (!last) {
                r.error = Err::PathNotFound;
                return r;
            }
            r.exists = false;
            r.hostPath = path + "/" + parts[i];
            return r;
        }
        path += "/" + *l.name;
        if (!last && !IsDirectory(path, r.error)) return r;
    }
    r.hostPath = path;
    return r;
}

}  // namespace tw
