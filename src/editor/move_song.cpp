/*
 * Moves one song within the table, either swapping it with another or putting it in that one's
 * place. MoveSong asks for the source, then the target, and leaves the table untouched until both
 * are accepted and AskExchange has its answer. A 0 at either prompt ends the operation.
 */
#include "editor/move_song.h"

#include "console/frames.h"
#include "console/menu.h"
#include "editor/operation_prompts.h"
#include "editor/song_table_operations.h"

namespace tw {
namespace {

void DrawExchangeQuestion(Console& con, float t) {
    DrawBox(con, LineNumberFrame);
    Locate(con, 21, 17);
    SetColor(con, 11);
    // The double blanks leave columns 32 and 44 free for the bright E and O printed afterwards.
    PrintText(con, "Do you wish to  xchange or  verwrite line");
    PrintNumber(con, t, false);
    PrintLine(con, "?");
    SetColor(con, 15);
    Locate(con, 21, 32);
    PrintLine(con, "E");
    Locate(con, 21, 44);
    PrintLine(con, "O");
}

// "Do you wish to Exchange or Overwrite line t ?" until E or O; true for E.
bool AskExchange(Console& con, float t) {
    // O leaves the menu without setting this, so false means overwrite.
    bool exchange = false;
    RunMenu(con, [&] { DrawExchangeQuestion(con, t); },
            {
                {"E",
                 [&] {
                     exchange = true;
                     return AfterChoice::Leave;
                 }},
                {"O", [] { return AfterChoice::Leave; }},
            });
    return exchange;
}

}  // namespace

void MoveSong(Console& con, EditingRun& run) {
    SongTable& table = run.table;
    for (;;) {
        const float s = AskLineNumber(con, "Please type the number of the line to move:");
        if (s == 0) return;
        const std::optional<int> source = PickMoveSource(con, s, table.songCount);
        if (!source) {
            ErrorTone(con);
            continue;
        }
        const float t = AskLineNumber(con, "Please type the number of the line to move to:");
        if (t == 0) return;
        const std::optional<int> target = PickMoveTarget(con, t, table.songCount);
        if (!target) {
            ErrorTone(con);
            // A refused target drops the accepted source too, and both are asked again.
            continue;
        }
        // Nothing to move onto: the song itself, or an empty line.
        if (*target == *source || table.slot[*target].empty()) return;
        if (AskExchange(con, t)) {
            ExchangeLines(table, *source, *target);
        } else {
            OverwriteLine(table, *source, *target);
            run.topLine = TopLineAfterOverwrite(*source, table.songCount);
        }
        return;
    }
}

}  // namespace tw
