// Whatever is typed at the path and file-name entries (or handed to the
// resolver directly), the host path stays inside the mapped directory of its
// drive: built only from that directory and names below it, never "." or
// "..", and never leading to a file beside the drive.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "datafile/data_file.h"
#include "datafile/drives.h"
#include "dialogs/selection_entries.h"
#include "fuzz_check.h"
#include "support/fake_devices.h"
#include "support/scratch_drive.h"

namespace {

// Drive C: and D: are two sibling directories; a file beside them stands
// for everything outside the drives.
struct Drives {
    tw::test::ScratchDrive scratch;
    tw::DriveMap map;
    Drives() {
        scratch.Put("c/ONDIX/JUKEBOX.DAT", "x\r\n");
        scratch.Put("c/ondix/songs.dat", "x\r\n");
        scratch.Put("c/Music/Songs/List.dat", "x\r\n");
        scratch.Put("c/FILE", "x");
        scratch.Put("d/A/B/C.DAT", "x");
        scratch.Put("OUTSIDE.DAT", "x");
        map.hostDir['C' - 'A'] = (scratch.dir / "c").string();
        map.hostDir['D' - 'A'] = (scratch.dir / "d").string() + "/";
    }
};

const Drives& TheDrives() {
    static const Drives drives;
    return drives;
}

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? buffer : "";
}

bool Inside(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

void CheckResolved(const std::string& dosPath) {
    const tw::Result<tw::ResolvedPath> resolved = tw::ResolveDosPath(TheDrives().map, dosPath);
    if (!resolved.Ok()) return;
    const tw::ResolvedPath& r = resolved.Value();
    const char letter =
        dosPath[0] >= 'a' && dosPath[0] <= 'z' ? dosPath[0] - 'a' + 'A' : dosPath[0];
    std::string root = TheDrives().map.hostDir[letter - 'A'];
    while (root.size() > 1 && root.back() == '/') root.pop_back();

    FUZZ_REQUIRE(Inside(r.hostPath, root));
    std::string_view rest = std::string_view(r.hostPath).substr(root.size());
    while (!rest.empty()) {
        rest.remove_prefix(1);  // the "/"
        const std::string_view part = rest.substr(0, rest.find('/'));
        FUZZ_REQUIRE(!part.empty() && part != "." && part != "..");
        rest.remove_prefix(part.size());
    }
    // What the host path leads to (or the directory a new file would go to)
    // is inside the drive as the file system sees it too.
    const std::string real =
        RealPath(r.exists ? r.hostPath : r.hostPath.substr(0, r.hostPath.rfind('/')));
    FUZZ_REQUIRE(!real.empty());
    FUZZ_REQUIRE(Inside(real, RealPath(root)));
}

// One entry's keys: every byte a key, byte 0 and the next an extended key.
// Ctrl+C is left out: it ends the program.
void QueueKeys(tw::test::FakeTerminal& terminal, std::string_view keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == '\0') {
            if (i + 1 < keys.size()) terminal.Extended(static_cast<unsigned char>(keys[++i]));
        } else if (keys[i] != '\x03') {
            terminal.Key(std::string(1, keys[i]));
        }
    }
    terminal.Key("\r");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    tw::test::FakeConsole fake;
    std::string path = "C:\\ONDIX";
    std::string fileName = "JUKEBOX.DAT";
    tw::FileNameCarry carry;
    // Entries end with Enter; the first byte of each says which entry it is.
    while (!input.empty()) {
        const size_t end = input.find('\r');
        std::string_view entry = input.substr(0, end);
        input.remove_prefix(end == input.npos ? input.size() : end + 1);
        if (entry.empty()) continue;
        const char which = entry[0];
        entry.remove_prefix(1);

        CheckResolved(std::string(entry));  // the resolver on the bytes as they are
        QueueKeys(fake.terminal, entry);
        try {
            if (which & 1)
                tw::EnterDataFileName(fake.con, fileName, which & 2 ? 9 : 8, carry);
            else
                tw::EnterDataPath(fake.con, path);
        } catch (const tw::test::ScriptExhausted&) {
            // "Redo from start" waits for another line; the entry is left.
        }
        CheckResolved(tw::DataFileFullName(path, fileName));
    }
    return 0;
}
