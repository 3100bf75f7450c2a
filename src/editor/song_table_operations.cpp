/*
 * Turns typed text, line numbers and keys into changes of the song table and its page. A typed
 * number goes through its prompt's Pick function first, because the functions that change lines
 * index the slots with the line as given. Songs fill the slots from 1 to songCount, and removing
 * or inserting a line shifts the later ones and adjusts the count together.
 */
#include "editor/song_table_operations.h"

#include <algorithm>
#include <utility>

namespace tw {
namespace {

int Count(const SongTable& table) { return static_cast<int>(table.songCount); }

// The zero byte is built by length, since a plain literal "\0" would convert to an empty string.
std::string ExtendedKey(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

}  // namespace

std::string ListFileNameOf(const std::string& line) { return line.substr(0, 8); }

std::string ListTitleOf(const std::string& line) {
    // substr throws when its start lies past the end, so short lines leave here.
    if (line.size() <= 8) return {};
    return ReduceLeadingBlanks(line.substr(8, 30));
}

std::string ReduceLeadingBlanks(std::string title) {
    if (title.empty() || title[0] != ' ') return title;
    // Five blanks before a title shrink to one, but a single leading blank is lost altogether.
    title.erase(0, 1);
    while (title.size() >= 2 && title[1] == ' ') title.erase(0, 1);
    return title;
}

// An empty entry becomes eight blanks, so a caller that takes empty as no change must test for it
// first.
std::string NormalizeSongFileName(const std::string& typed) {
    return UpperCase((typed + std::string(9, ' ')).substr(0, 8));
}

std::string WithFileName(const std::string& line, const std::string& name) {
    // Index 12 holds the fifth blank that WithTitle writes, so a title it placed at index 13 stays
    // there.
    return name + "    " + (line.size() > 12 ? line.substr(12) : std::string());
}

std::string WithTitle(const std::string& line, const std::string& title) {
    std::string name = line.substr(0, 8);
    name.resize(8, ' ');  // a shorter line still keeps the title out of the name's field
    return name + "     " + title;
}

std::string OrPlaceholder(const std::string& typed) { return typed.empty() ? "*NUL*" : typed; }

std::optional<int> PickSongLine(Console& con, float n, float songCount) {
    // With 5 songs, 5.4 passes and rounds to 5; 5.7 passes here but rounds to 6 and is refused
    // below; 0.6 is refused although it would round to 1.
    if (n >= songCount + 1 || n > MaxSongs || n < 1) return std::nullopt;
    const int line = ToInteger(con, n);
    if (line < 1 || static_cast<float>(line) > songCount) return std::nullopt;
    return line;
}

std::optional<int> PickAddLine(Console& con, float n, float songCount) {
    if (n < 1 || n > songCount + 1 || songCount == MaxSongs) return std::nullopt;
    const int line = ToInteger(con, n);
    if (line < 1 || static_cast<float>(line) > songCount + 1) return std::nullopt;
    return line;
}

std::optional<int> PickMoveSource(Console& con, float s, float songCount) {
    // Stricter than PickSongLine: with 5 songs, 5.4 is refused.
    if (s < 1 || s > songCount) return std::nullopt;
    const int line = ToInteger(con, s);
    if (line < 1 || static_cast<float>(line) > songCount) return std::nullopt;
    return line;
}

std::optional<int> PickMoveTarget(Console& con, float t, float songCount) {
    if (t < 1 || t >= songCount + 2) return std::nullopt;
    const int line = ToInteger(con, t);
    if (line < 1 || static_cast<float>(line) > songCount + 1) return std::nullopt;
    return line;
}

void RemoveLine(SongTable& table, int line) {
    const int n = Count(table);
    for (int k = line + 1; k <= n; ++k) table.slot[k - 1] = std::move(table.slot[k]);
    // This slot was moved from, or is the removed line itself, so it must be emptied before the
    // count leaves it behind.
    table.slot[n].clear();
    table.songCount -= 1;
}

void OpenGap(SongTable& table, int line) {
    // Going from the end down copies each line before its slot is overwritten. There must be room
    // for one more song, which PickAddLine checks.
    for (int k = Count(table); k >= line; --k) table.slot[k + 1] = table.slot[k];
    table.songCount += 1;
}

void ExchangeLines(SongTable& table, int source, int target) {
    std::swap(table.slot[source], table.slot[target]);
}

void OverwriteLine(SongTable& table, int source, int target) {
    // Removing a source that lies after the target leaves the target's number unchanged.
    if (source > target) {
        std::string kept = table.slot[source];
        RemoveLine(table, source);
        table.slot[target] = std::move(kept);
    } else {
        table.slot[target] = std::move(table.slot[source]);
        table.slot[source].clear();
        RemoveEmptyLines(table);
    }
}

void RemoveEmptyLines(SongTable& table) {
    const int counted = Count(table);
    // Each removal lowers the count, so the guard keeps p off the emptied slots past the end,
    // which would otherwise lower the count again.
    for (int p = 1; p <= counted; ++p)
        if (p <= Count(table) && table.slot[p].empty()) RemoveLine(table, p);
}

float TopLineAfterDelete(int line) { return std::max(static_cast<float>(line) - 12.0f, 1.0f); }

float TopLineAfterOverwrite(int source, float songCount) {
    return std::min(static_cast<float>(source), songCount - 11.0f);
}

PagingStep PagingKey(const std::string& key, float topLine, float songCount) {
    // Below 1 with fewer than twelve songs; DrawPage then sets topLine back to 1.
    const float bottom = songCount - 11.0f;  // the page that ends on the last song
    if (key == ExtendedKey(72)) {            // up arrow
        if (topLine > 1) return {PagingAnswer::Moved, topLine - 1.0f};
        if (topLine == 1) return {PagingAnswer::Tone, topLine};
    } else if (key == ExtendedKey(73)) {  // PgUp
        if (topLine == 1) return {PagingAnswer::Tone, topLine};
        if (topLine <= 13) return {PagingAnswer::Moved, 1.0f};
        return {PagingAnswer::Moved, topLine - 12.0f};
    } else if (key == ExtendedKey(80)) {  // down arrow; past the bottom it is no paging key
        if (topLine == bottom) return {PagingAnswer::Tone, topLine};
        if (topLine < bottom) return {PagingAnswer::Moved, topLine + 1.0f};
    } else if (key == ExtendedKey(81)) {  // PgDn
        if (topLine == bottom) return {PagingAnswer::Tone, topLine};
        // With 40 songs the bottom is 29: a full step from 17 lands on it exactly, and from 18 it
        // would reach 30, so the page stops at 29.
        if (topLine >= songCount - 23.0f) return {PagingAnswer::Moved, bottom};
        return {PagingAnswer::Moved, topLine + 12.0f};
    }
    return {PagingAnswer::NotPaging, topLine};
}

}  // namespace tw
