// Keeping the changes that were not saved when the program is ended from
// outside (a signal, the terminal gone) or by the break key: the table being
// edited is written to a new file beside its data file, which is never
// touched itself.
#pragma once

#include <exception>
#include <string>

#include "datafile/song_table.h"

namespace tw {

// From a successful load on, `table` is the one being edited, read from
// host file `hostPath`; what it holds now counts as saved.
void WatchEditedTable(const SongTable& table, const std::string& hostPath);
// After a successful save of `table`: what it holds now counts as saved.
// A table that is not the watched one is ignored.
void MarkEditedTableSaved(const SongTable& table);
// Nothing is being edited any more.
void StopWatchingEditedTable();

// Lives as long as the editing run that owns the watched table. A run that
// ends normally ends the watch. A run ended by an exception (the program is
// being ended) takes its table with it, so a copy is kept for
// SaveUnsavedChanges, which runs after the stack has unwound. Declare it
// after the table, so that it ends first.
class EditedTableScope {
public:
    EditedTableScope() = default;
    ~EditedTableScope();
    EditedTableScope(const EditedTableScope&) = delete;
    EditedTableScope& operator=(const EditedTableScope&) = delete;

private:
    int exceptionsAtStart_ = std::uncaught_exceptions();
};

struct EmergencySave {
    enum class Outcome { NothingUnsaved, Written, NotWritten } outcome = Outcome::NothingUnsaved;
    std::string dataFile;  // the loaded data file
    std::string savedTo;   // the new file, when Written
    int error = 0;         // errno of the last attempt, when NotWritten
};

// When the watched table differs from what was last loaded or saved, writes
// it in the data file's format to a new file: the data file's host name
// with ".save" added (".save.1", ".save.2" ... when that exists), created
// exclusively with mode 0600, beside the data file or, when that directory
// cannot be written, in the home directory. Ends the watch.
EmergencySave SaveUnsavedChanges();

// The line that tells the user where the changes went, with its line end;
// empty when nothing was unsaved.
std::string EmergencySaveReport(const EmergencySave& save);

}  // namespace tw
