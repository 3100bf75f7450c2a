// Keeping the changes that were not saved when the program is ended from
// outside (a signal, the terminal gone) or by the break key: the table being
// edited is written to a new file beside its data file, which is never
// touched itself.
#pragma once

#include <cstddef>
#include <string>

#include "datafile/song_table.h"

namespace tw {

// A hash of everything the table holds, so an editing run can tell whether
// it still holds what was last loaded or saved without keeping a copy.
[[nodiscard]] std::size_t ContentHash(const SongTable& table);

// The table of an editing run with what it was loaded from: the data file
// on the host and the ContentHash of the table as last loaded or saved.
struct EditedTable {
    SongTable table;
    std::string hostPath;
    std::size_t savedHash = 0;
};

struct EmergencySave {
    enum class Outcome { NothingUnsaved, Written, NotWritten } outcome = Outcome::NothingUnsaved;
    std::string dataFile;  // the loaded data file
    std::string savedTo;   // the new file, when Written
    int error = 0;         // errno of the last attempt, when NotWritten
};

// When the table no longer holds what was last loaded or saved, writes it in
// the data file's format to a new file: the data file's host name with
// ".save" added (".save.1", ".save.2" ... when that exists), created
// exclusively with mode 0600, beside the data file or, when that directory
// cannot be written, in the home directory.
[[nodiscard]] EmergencySave SaveUnsavedChanges(const EditedTable& edited);

// The line that tells the user where the changes went, with its line end;
// empty when nothing was unsaved.
[[nodiscard]] std::string EmergencySaveReport(const EmergencySave& save);

}  // namespace tw
