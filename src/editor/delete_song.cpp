/*
 * Asks for a song number until one fits, then takes that line out of the table and moves the page.
 */
#include "editor/delete_song.h"

#include "console/frames.h"
#include "editor/operation_prompts.h"
#include "editor/song_table_operations.h"

namespace tw {

void DeleteSong(Console& con, EditingRun& run) {
    for (;;) {
        const float n = AskLineNumber(con, "Please type the number of the song to delete:");
        if (n == 0) return;
        const std::optional<int> line = PickSongLine(con, n, run.table.songCount);
        // With 3 songs, 5 gives the tone and the question again.
        if (!line) {
            ErrorTone(con);
            continue;
        }
        RemoveLine(run.table, *line);
        run.topLine = TopLineAfterDelete(*line);
        return;
    }
}

}  // namespace tw
