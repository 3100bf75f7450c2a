// The bytes that bring a terminal from what it shows to the grid of cells it
// is to show. The writer keeps its own copy of the terminal's cells, colours
// and cursor, and sends only what differs: the cheapest cursor motion the
// terminal offers, colour changes of the foreground or background alone, and
// a scroll of a band of rows where the rows below or above have moved by a
// few lines. It is fed terminfo capability strings and produces bytes; it
// does no input or output of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/terminal_capabilities.h"

namespace tw {

// One terminal colour: a palette index 0-15, or the terminal's own colour.
constexpr int DefaultColour = -1;

// The PC and the ANSI palette number blue and red the other way round (1
// and 4, 9 and 12). The swap is its own inverse: it gives the palette index
// of a DOS colour, and the number that the old setf and setb give a palette
// index.
constexpr int PaletteIndex(int c) { return (c & 8) | ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }
static_assert(PaletteIndex(PaletteIndex(12)) == 12 && PaletteIndex(1) == 4);

struct TerminalStyle {
    int fg = DefaultColour;
    int bg = DefaultColour;
    bool bold = false, blink = false, reverse = false;
    bool operator==(const TerminalStyle&) const = default;
};

struct TerminalCell {
    char32_t ch = U' ';  // written as UTF-8; with `lineDrawing` the set's letter
    bool lineDrawing = false;
    TerminalStyle style;
    bool operator==(const TerminalCell&) const = default;
};

// A whole terminal's cells, row by row.
struct TerminalGrid {
    int width = 0, height = 0;
    std::vector<TerminalCell> cells;

    TerminalGrid() = default;
    TerminalGrid(int w, int h, const TerminalCell& fill = {})
        : width(w), height(h), cells(static_cast<size_t>(w) * static_cast<size_t>(h), fill) {}
    TerminalCell& At(int row, int col) { return cells[Index(row, col)]; }
    const TerminalCell& At(int row, int col) const { return cells[Index(row, col)]; }

private:
    size_t Index(int row, int col) const {
        return static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(col);
    }
};

// Per row of a grid: whether it may differ from the grid of the frame
// before (1), or holds the same cells (0).
using ChangedRows = std::vector<char>;

enum class TerminalCursor { Hidden, Normal, VeryVisible, Underline, Block };

// Where the cursor is to stand (0-based) and how it looks.
struct CursorTarget {
    int row = 0, col = 0;
    TerminalCursor look = TerminalCursor::Hidden;
};

// What the writer has done since it was made, to tell how well a change of
// it pays without reading its bytes.
struct WriterCounters {
    std::uint64_t frames = 0;
    std::uint64_t bytes = 0;  // of frames and of giving the terminal back
    // Per frame's cells: written as characters (repeats included), erased,
    // and the rest, which the terminal showed already or a scroll moved
    // into place.
    std::uint64_t cellsWritten = 0, cellsErased = 0, cellsSkipped = 0;
    std::uint64_t scrolls = 0;         // bands of rows moved
    std::uint64_t fullRepaints = 0;    // frames that began from a cleared terminal
    std::uint64_t bandsInPasses = 0;   // bands of rows drawn one look at a time
    std::uint64_t framesHeldBack = 0;  // frames the caller kept for a slow line
    bool operator==(const WriterCounters&) const = default;
};

class TerminalWriter {
public:
    explicit TerminalWriter(const TerminalCapabilities& caps);
    TerminalWriter(const TerminalWriter&) = delete;
    TerminalWriter& operator=(const TerminalWriter&) = delete;

    // Nothing of what the terminal shows is known any more (a new size, or
    // a shell has used it meanwhile): the next frame clears it first.
    void Forget(int width, int height);
    // The bytes that make the terminal show `target` and the cursor. The
    // grid must have the size last given to Forget.
    std::string Frame(const TerminalGrid& target, const CursorTarget& cursor);
    // The same bytes, when the rows not marked in `changed` hold what they
    // held in the grid of the last frame: those are not looked at again.
    std::string Frame(const TerminalGrid& target, const CursorTarget& cursor,
                      const ChangedRows& changed);
    // The bytes that give the terminal back: normal attributes, the cursor
    // visible in the terminal's own style, at column 1 of `row` (0-based);
    // a row past the bottom scrolls the terminal up by one to make it.
    std::string Leave(int row);
    // Whether a line feed the writer sends leaves the column as it is: the
    // line's modes add no carriage return. Without it, a line feed is
    // followed by a move to a column.
    void LineFeedsKeepColumn(bool keep);
    const WriterCounters& Counters() const { return counters_; }
    // The caller keeps a frame back until the terminal's line has room.
    void HoldFrameBack() { ++counters_.framesHeldBack; }
    // Whether a frame has changed the cursor's style (so that it must be
    // put back at the end).
    bool UsedCursorStyle() const { return usedCursorStyle_; }
    // What sets the whole terminal as the scroll region again where frames
    // may leave a smaller one between them (for a crash); empty elsewhere.
    std::string ScrollRegionReset() const { return keepsRegion_ ? regionReset_ : std::string(); }

private:
    struct Position {
        int row = -1, col = -1;  // -1: not known
    };
    struct Pen {
        TerminalStyle style;
        bool known = false;
        bool lineDrawing = false;
        bool charsetKnown = false;
    };

    const std::string& Expand(const std::string& cap, int a, int b = 0) const;
    std::string Repeat(const std::string& s, int n) const;
    size_t IndexOf(int row, int col) const;
    // A blank that shows only its background: its foreground and bold are
    // not seen.
    static bool PlainBlank(const TerminalCell& c) {
        return c.ch == U' ' && !c.lineDrawing && !c.style.reverse;
    }
    // Whether a cell the terminal shows already shows `want`. Called for
    // every cell of every frame, so it is kept where it can be inlined.
    static bool Same(const TerminalCell& shown, const TerminalCell& want) {
        if (shown.style == want.style)
            return shown.ch == want.ch && shown.lineDrawing == want.lineDrawing;
        // An erased cell stands for any blank of its background.
        return PlainBlank(shown) && PlainBlank(want) && want.style.bg == shown.style.bg;
    }
    // A cell as erasing leaves it: now, and with a background of `bg`.
    TerminalCell Erased() const;
    static TerminalCell Erased(int bg);

    void AppendStyle(std::string& out, Pen& pen, const TerminalStyle& want) const;
    void AppendCell(std::string& out, Pen& pen, const TerminalCell& cell) const;
    void Put(std::string& out, int row, int col, const TerminalCell& cell);
    // The cheapest bytes that move the cursor from where it is to `row`,
    // `col`: CheapestMotion's, made once for each pair of places.
    const std::string& Motion(int row, int col) const;
    std::string CheapestMotion(int row, int col) const;
    void MoveTo(std::string& out, int row, int col);
    void ClearAll(std::string& out, const TerminalGrid& target);
    bool RowsMatch(const TerminalGrid& target, int row, int shownRow) const;
    // RowsMatch, answered by the rows' hashes and words where they can; it
    // holds until the frame changes what the terminal shows.
    bool ShowsRow(const TerminalGrid& target, int row, int shownRow) const;
    std::uint64_t TakeRow(const TerminalGrid& target, int row);
    bool SameAsLastRow(int row, int lastRow) const;
    size_t RowCost(const TerminalGrid& target, int row, const TerminalCell* erased) const;
    // `settled`: per row, whether the terminal already shows it; kept up
    // to date when rows are scrolled.
    void ScrollWherePays(std::string& out, const TerminalGrid& target, std::vector<char>& settled);
    void Scroll(std::string& out, const TerminalGrid& target, int top, int bottom, int by);
    // Erases the blanks from `col` on where that costs less than writing them.
    bool EraseRun(std::string& out, const TerminalGrid& target, int row, int col);
    // Writes the cell at `col`, where the cursor stands, and the run of
    // cells that look like it after it with the terminal's repeat where that
    // costs less than writing them one by one.
    void PutRun(std::string& out, const TerminalGrid& target, int row, int col);
    // Where the cursor stands after writing the cell at `col`.
    Position After(int row, int col) const;
    void DrawRow(std::string& out, const TerminalGrid& target, int row);
    // Draws `rows` cell by cell, or, when `tryPasses`, in passes of one look
    // each where that costs less: each pass moves over the cells of the ones
    // to come, which costs less than a change of colour where rows repeat a
    // layout.
    void DrawRows(std::string& out, const TerminalGrid& target, const std::vector<int>& rows,
                  bool tryPasses);
    void DrawBand(std::string& out, const TerminalGrid& target, const std::vector<int>& rows);
    std::vector<TerminalStyle> PendingStyles(const TerminalGrid& target,
                                             const std::vector<int>& rows) const;
    // The passes in that order; given up once they cost `limit` bytes.
    std::string DrawInPasses(const TerminalGrid& target, const std::vector<int>& rows,
                             const std::vector<TerminalStyle>& order, size_t limit);
    // What drawing changes of the writer's state, to try a way and go back.
    struct DrawnState {
        std::vector<TerminalCell> cells;
        std::vector<char> known;
        Position at;
        Pen pen;
        WriterCounters counters;
    };
    DrawnState SaveDrawn() const;
    void RestoreDrawn(const DrawnState& state);
    // Where the scroll region leaves relative up and down moves from `from`
    // to `to` as they are elsewhere: both rows on the same side of a margin.
    bool MovesFreely(int from, int to) const;
    void SetScrollRegion(std::string& out, int top, int bottom);
    void MoveToScrollRow(std::string& out, int row);
    // Attributes an erase or a scroll would spread to its blanks on a
    // terminal without background-colour erase are taken away first.
    void PlainPenForErase(std::string& out);
    void PlaceCursor(std::string& out, const CursorTarget& cursor);

    TerminalCapabilities caps_;
    bool sgr0EndsLineDrawing_ = false;
    TerminalGrid shown_;
    std::vector<char> known_;  // per cell: `shown_` holds what the terminal shows
    // Per row: the hash of the last frame's row, this frame's, and whether
    // the terminal shows the last frame's row; none known after Forget.
    std::vector<std::uint64_t> lastRowHash_, rowHash_;
    std::vector<std::uint64_t> lastRowWords_, rowWords_;  // per cell: TakeRow's two words
    std::vector<char> rowShown_;
    bool rowHashesKnown_ = false;
    bool cleared_ = false;
    Position at_;
    Pen pen_;
    // The scroll region as the terminal has it (a bottom of -1: the whole
    // terminal). Where the terminal has a short reset, a region is kept
    // after a scroll, for the next one over the same rows.
    int regionTop_ = 0, regionBottom_ = -1;
    bool regionKnown_ = true;
    std::string regionReset_;  // the bytes back to the whole terminal, without numbers
    bool keepsRegion_ = false;
    bool repeats_ = false;  // rep can repeat the character just written
    bool lineFeedKeepsColumn_ = false;
    TerminalCursor look_ = TerminalCursor::Hidden;
    bool lookKnown_ = false;
    bool usedCursorStyle_ = false;
    WriterCounters counters_;
    struct ExpandedKey {
        const std::string* cap;
        int a, b;
        bool operator==(const ExpandedKey&) const = default;
    };
    struct ExpandedKeyHash {
        size_t operator()(const ExpandedKey& k) const {
            return std::hash<const void*>()(k.cap) ^ (static_cast<size_t>(k.a) * 131071u) ^
                   (static_cast<size_t>(k.b) * 8191u);
        }
    };
    mutable std::unordered_map<ExpandedKey, std::string, ExpandedKeyHash> expanded_;
    // A motion depends on the scroll region too: only addressing crosses
    // its margins.
    struct MotionKey {
        int fromRow, fromCol, row, col, regionTop, regionBottom;
        bool operator==(const MotionKey&) const = default;
    };
    struct MotionKeyHash {
        size_t operator()(const MotionKey& k) const {
            return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(k.fromRow + 1) << 48 ^
                                              static_cast<std::uint64_t>(k.fromCol + 1) << 32 ^
                                              static_cast<std::uint64_t>(k.row) << 16 ^
                                              static_cast<std::uint64_t>(k.col) ^
                                              static_cast<std::uint64_t>(k.regionTop + 1) << 8 ^
                                              static_cast<std::uint64_t>(k.regionBottom + 1) << 24);
        }
    };
    mutable std::unordered_map<MotionKey, std::string, MotionKeyHash> motions_;
};

// A terminfo string without its padding marks ("$<5>"): terminals that
// still need padding are not driven at speeds where it matters.
std::string WithoutPadding(const std::string& s);

}  // namespace tw
