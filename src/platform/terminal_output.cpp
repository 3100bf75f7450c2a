#include "platform/terminal_output.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console/content_hash.h"
#include "console/cp437.h"
#include "platform/capability_parameters.h"

namespace tw {
namespace {

constexpr int MaxScroll = 3;  // the furthest shift of rows looked for

// Whether `s` is one select-graphic-rendition sequence with parameters,
// ESC [ digits and semicolons m, so that two of them can be sent as one.
bool IsSgrWithParameters(const std::string& s) {
    if (s.size() < 4 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return false;
    return std::all_of(s.begin() + 2, s.end() - 1,
                       [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// Appends `piece`, joining it to a select-graphic-rendition sequence that
// `out` ends with from position `last`: ESC[93m ESC[44m go out as ESC[93;44m.
void AppendRendition(std::string& out, size_t& last, const std::string& piece) {
    if (piece.empty()) return;
    if (last != std::string::npos && IsSgrWithParameters(piece) &&
        IsSgrWithParameters(out.substr(last))) {
        out.back() = ';';
        out.append(piece, 2);
        return;
    }
    last = out.size();
    out += piece;
}

}  // namespace

std::string WithoutPadding(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
            const size_t end = s.find('>', i);
            if (end != std::string::npos) {
                i = end;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

TerminalWriter::TerminalWriter(const TerminalCapabilities& caps) : caps_(caps) {
    for (std::string& s : caps_.strings) s = WithoutPadding(s);
    // A plain line feed also returns the carriage where the terminal's output
    // modes say so; motion sends line feeds of its own, knowing that.
    if (caps_[Capability::Cud1] == "\n") caps_[Capability::Cud1].clear();
    sgr0EndsLineDrawing_ =
        !caps_[Capability::Rmacs].empty() &&
        caps_[Capability::Sgr0].find(caps_[Capability::Rmacs]) != std::string::npos;
    // The ANSI scroll region goes back to the whole terminal without
    // numbers. A region left between frames needs a terminal whose last
    // column does not wrap at once, which would scroll it.
    if (caps_[Capability::Csr] == "\x1b[%i%p1%d;%p2%dr") regionReset_ = "\x1b[r";
    keepsRegion_ =
        !regionReset_.empty() && (caps_[CapabilityFlag::Xenl] || !caps_[CapabilityFlag::Am]);
    // The repeat is used for the cells after one written as usual: where it
    // leads with the character itself and the rest does not depend on it.
    if (!caps_[Capability::Rep].empty()) {
        const std::string x =
            ExpandCapability(caps_[Capability::Rep], 'x', 3).value_or(std::string());
        const std::string y =
            ExpandCapability(caps_[Capability::Rep], 'y', 3).value_or(std::string());
        repeats_ = x.size() > 1 && x[0] == 'x' && y[0] == 'y' && x.compare(1, x.npos, y, 1) == 0;
    }
}

const std::string& TerminalWriter::Expand(const std::string& cap, int a, int b) const {
    // Filling in parameters is the writer's most frequent work: each string
    // is made once.
    static const std::string none;
    if (cap.empty()) return none;
    const ExpandedKey key{&cap, a, b};
    auto found = expanded_.find(key);
    if (found == expanded_.end())
        found = expanded_.emplace(key, ExpandCapability(cap, a, b).value_or(std::string())).first;
    return found->second;
}

size_t TerminalWriter::IndexOf(int row, int col) const {
    return static_cast<size_t>(row) * static_cast<size_t>(shown_.width) + static_cast<size_t>(col);
}

std::string TerminalWriter::Repeat(const std::string& s, int n) const {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

void TerminalWriter::LineFeedsKeepColumn(bool keep) {
    if (keep == lineFeedKeepsColumn_) return;
    lineFeedKeepsColumn_ = keep;
    motions_.clear();
}

void TerminalWriter::Forget(int width, int height) {
    if (regionBottom_ >= 0) regionKnown_ = false;  // set again with the next frame
    regionTop_ = 0;
    regionBottom_ = -1;
    shown_ = TerminalGrid(width, height);
    known_.assign(shown_.cells.size(), false);
    lastRowHash_.assign(static_cast<size_t>(height), 0);
    rowHash_.assign(static_cast<size_t>(height), 0);
    rowShown_.assign(static_cast<size_t>(height), 0);
    lastRowWords_.assign(shown_.cells.size() * 2, 0);
    rowWords_.assign(shown_.cells.size() * 2, 0);
    rowHashesKnown_ = false;
    cleared_ = false;
    at_ = {};
    pen_ = {};
    look_ = TerminalCursor::Hidden;
    lookKnown_ = false;
}

TerminalCell TerminalWriter::Erased() const {
    return Erased(caps_[CapabilityFlag::Bce] && pen_.known ? pen_.style.bg : DefaultColour);
}

TerminalCell TerminalWriter::Erased(int bg) {
    TerminalCell c;
    c.style.bg = bg;
    return c;
}

void TerminalWriter::AppendStyle(std::string& out, Pen& pen, const TerminalStyle& want) const {
    if (pen.known && pen.style == want) return;
    const TerminalStyle& was = pen.style;
    const bool reset = !pen.known || (was.bold && !want.bold) || (was.blink && !want.blink) ||
                       (was.reverse && !want.reverse) ||
                       (want.fg == DefaultColour && was.fg != DefaultColour) ||
                       (want.bg == DefaultColour && was.bg != DefaultColour);
    TerminalStyle from = reset ? TerminalStyle{} : was;
    size_t last = std::string::npos;
    if (reset) {
        AppendRendition(out, last, caps_[Capability::Sgr0]);
        if (sgr0EndsLineDrawing_) {
            pen.lineDrawing = false;
            pen.charsetKnown = true;
        }
    }
    if (want.bold && !from.bold) AppendRendition(out, last, caps_[Capability::Bold]);
    if (want.blink && !from.blink) AppendRendition(out, last, caps_[Capability::Blink]);
    if (want.reverse && !from.reverse) AppendRendition(out, last, caps_[Capability::Rev]);
    if (want.fg != from.fg && want.fg != DefaultColour)
        AppendRendition(out, last,
                        !caps_[Capability::Setaf].empty()
                            ? Expand(caps_[Capability::Setaf], want.fg)
                            : Expand(caps_[Capability::Setf], PaletteIndex(want.fg)));
    if (want.bg != from.bg && want.bg != DefaultColour)
        AppendRendition(out, last,
                        !caps_[Capability::Setab].empty()
                            ? Expand(caps_[Capability::Setab], want.bg)
                            : Expand(caps_[Capability::Setb], PaletteIndex(want.bg)));
    pen.style = want;
    pen.known = true;
}

void TerminalWriter::AppendCell(std::string& out, Pen& pen, const TerminalCell& cell) const {
    AppendStyle(out, pen, cell.style);
    if (!pen.charsetKnown || pen.lineDrawing != cell.lineDrawing) {
        out += cell.lineDrawing ? caps_[Capability::Smacs] : caps_[Capability::Rmacs];
        pen.lineDrawing = cell.lineDrawing;
        pen.charsetKnown = true;
    }
    AppendUtf8(cell.ch, out);
}

void TerminalWriter::Put(std::string& out, int row, int col, const TerminalCell& cell) {
    // A blank is written in the pen's foreground and bold, whatever they are.
    TerminalCell written = cell;
    if (PlainBlank(cell) && pen_.known && !pen_.style.reverse) {
        written.style.fg = pen_.style.fg;
        written.style.bold = pen_.style.bold;
    }
    AppendCell(out, pen_, written);
    ++counters_.cellsWritten;
    shown_.At(row, col) = written;
    known_[IndexOf(row, col)] = true;
    at_ = After(row, col);
}

TerminalWriter::Position TerminalWriter::After(int row, int col) const {
    if (col + 1 < shown_.width) return {row, col + 1};
    // The wrap is pending or done, depending on the terminal: only an
    // absolute move or a carriage return is sure to land.
    return caps_[CapabilityFlag::Xenl] ? Position{row, -1} : Position{};
}

const std::string& TerminalWriter::Motion(int row, int col) const {
    // A screen moves between a few places again and again; the cache is
    // bounded all the same, for a terminal as large as a wall.
    constexpr size_t MaxMotions = 4096;
    const MotionKey key{at_.row, at_.row < 0 ? -1 : at_.col, row, col, regionTop_, regionBottom_};
    auto found = motions_.find(key);
    if (found == motions_.end()) {
        if (motions_.size() >= MaxMotions) motions_.clear();
        found = motions_.emplace(key, CheapestMotion(row, col)).first;
    }
    return found->second;
}

std::string TerminalWriter::CheapestMotion(int row, int col) const {
    std::string best = Expand(caps_[Capability::Cup], row, col);
    auto consider = [&best](std::string s) {
        if (best.empty() || s.size() < best.size()) best = std::move(s);
    };
    if (row == 0 && col == 0 && !caps_[Capability::Home].empty()) consider(caps_[Capability::Home]);
    if (at_.row < 0) return best;

    // Up or down first, then along the row.
    struct Vertical {
        std::string bytes;
        int col;
    };
    std::vector<Vertical> verticals;
    const int down = row - at_.row;
    if (down == 0) {
        verticals.push_back({std::string(), at_.col});
    } else if (!MovesFreely(at_.row, row)) {
        // Only addressing is sure to cross a margin of the scroll region.
    } else if (down > 0) {
        if (!caps_[Capability::Cud].empty())
            verticals.push_back({Expand(caps_[Capability::Cud], down), at_.col});
        if (!caps_[Capability::Cud1].empty())
            verticals.push_back({Repeat(caps_[Capability::Cud1], down), at_.col});
        verticals.push_back({"\r" + std::string(static_cast<size_t>(down), '\n'), 0});
        // Where line feeds may return the carriage, a move to a column
        // follows them. Not from a pending wrap, which a line feed may leave
        // pending.
        if (at_.col >= 0)
            verticals.push_back({std::string(static_cast<size_t>(down), '\n'),
                                 lineFeedKeepsColumn_ ? at_.col : -1});
    } else {
        if (!caps_[Capability::Cuu].empty())
            verticals.push_back({Expand(caps_[Capability::Cuu], -down), at_.col});
        if (!caps_[Capability::Cuu1].empty())
            verticals.push_back({Repeat(caps_[Capability::Cuu1], -down), at_.col});
    }
    if (down != 0 && !caps_[Capability::Vpa].empty())
        verticals.push_back({Expand(caps_[Capability::Vpa], row), at_.col});

    for (const Vertical& v : verticals) {
        if (v.col == col) {
            consider(v.bytes);
            continue;
        }
        if (!caps_[Capability::Hpa].empty())
            consider(v.bytes + Expand(caps_[Capability::Hpa], col));
        std::string fromStart = v.bytes + "\r";
        if (col > 0) {
            if (!caps_[Capability::Cuf].empty())
                consider(fromStart + Expand(caps_[Capability::Cuf], col));
            if (!caps_[Capability::Cuf1].empty() && col <= 8)
                consider(fromStart + Repeat(caps_[Capability::Cuf1], col));
        } else {
            consider(fromStart);
        }
        if (v.col < 0) continue;
        const int right = col - v.col;
        if (right > 0) {
            if (!caps_[Capability::Cuf].empty())
                consider(v.bytes + Expand(caps_[Capability::Cuf], right));
            if (!caps_[Capability::Cuf1].empty() && right <= 8)
                consider(v.bytes + Repeat(caps_[Capability::Cuf1], right));
        } else {
            if (!caps_[Capability::Cub].empty())
                consider(v.bytes + Expand(caps_[Capability::Cub], -right));
            if (!caps_[Capability::Cub1].empty() && -right <= 8)
                consider(v.bytes + Repeat(caps_[Capability::Cub1], -right));
        }
    }
    return best;
}

bool TerminalWriter::MovesFreely(int from, int to) const {
    if (regionBottom_ < 0) return true;
    auto side = [this](int row) { return row < regionTop_ ? 0 : row <= regionBottom_ ? 1 : 2; };
    return side(from) == side(to);
}

void TerminalWriter::SetScrollRegion(std::string& out, int top, int bottom) {
    const bool whole = top == 0 && bottom == shown_.height - 1;
    if (regionKnown_ && regionTop_ == top && regionBottom_ == (whole ? -1 : bottom)) return;
    out +=
        whole && !regionReset_.empty() ? regionReset_ : Expand(caps_[Capability::Csr], top, bottom);
    regionTop_ = top;
    regionBottom_ = whole ? -1 : bottom;
    regionKnown_ = true;
    at_ = {};  // where the cursor goes is up to the terminal
}

void TerminalWriter::MoveToScrollRow(std::string& out, int row) {
    // Any column of the row serves: staying in the cursor's may spare the
    // move along the row.
    if (at_.row >= 0 && at_.col > 0 && Motion(row, at_.col).size() < Motion(row, 0).size()) {
        MoveTo(out, row, at_.col);
    } else {
        MoveTo(out, row, 0);
    }
}

void TerminalWriter::PlainPenForErase(std::string& out) {
    if (!pen_.known) return;
    TerminalStyle plain = pen_.style;
    plain.reverse = false;
    if (!caps_[CapabilityFlag::Bce]) plain.bold = false;
    AppendStyle(out, pen_, plain);
}

void TerminalWriter::MoveTo(std::string& out, int row, int col) {
    if (at_.row == row && at_.col == col) return;
    out += Motion(row, col);
    at_ = {row, col};
}

void TerminalWriter::ClearAll(std::string& out, const TerminalGrid& target) {
    // Cleared cells take the background of the screen's first cell, which
    // is mostly the colour of the blanks around it. Erasing shows no
    // foreground: the pen's stays as it is.
    TerminalStyle blank = pen_.known ? pen_.style : TerminalStyle{};
    blank.bg = target.At(0, 0).style.bg;
    blank.bold = blank.blink = blank.reverse = false;
    AppendStyle(out, pen_, blank);
    if (!regionKnown_) SetScrollRegion(out, 0, shown_.height - 1);
    if (!caps_[Capability::Clear].empty()) {
        out += caps_[Capability::Clear];
        shown_.cells.assign(shown_.cells.size(), Erased());
        known_.assign(known_.size(), true);
        at_ = {0, 0};
    } else {
        out += Expand(caps_[Capability::Cup], 0, 0);
        at_ = {0, 0};
    }
    cleared_ = true;
}

bool TerminalWriter::RowsMatch(const TerminalGrid& target, int row, int shownRow) const {
    const auto w = static_cast<size_t>(shown_.width);
    const size_t first = IndexOf(shownRow, 0);
    const TerminalCell* shown = &shown_.cells[first];
    const TerminalCell* want = &target.At(row, 0);
    for (size_t col = 0; col < w; ++col)
        if (!known_[first + col] || !Same(shown[col], want[col])) return false;
    return true;
}

// Each cell as two words that tell every cell apart, kept in `rowWords_`,
// and the row's hash. Rows that look the same hash the same: a blank counts
// by its background alone, as Same takes an erased cell for any blank of
// its background.
std::uint64_t TerminalWriter::TakeRow(const TerminalGrid& target, int row) {
    std::uint64_t hash = 0;
    const TerminalCell* cell = &target.At(row, 0);
    std::uint64_t* word = &rowWords_[IndexOf(row, 0) * 2];
    for (int col = 0; col < target.width; ++col, ++cell, word += 2) {
        const TerminalStyle& s = cell->style;
        const auto bg = static_cast<std::uint32_t>(s.bg);
        const std::uint64_t what = cell->ch | std::uint64_t{cell->lineDrawing} << 32 |
                                   std::uint64_t{s.bold} << 33 | std::uint64_t{s.blink} << 34 |
                                   std::uint64_t{s.reverse} << 35;
        const std::uint64_t colours = static_cast<std::uint32_t>(s.fg) | std::uint64_t{bg} << 32;
        const bool blank = (what & ~(std::uint64_t{1} << 33 | std::uint64_t{1} << 34)) == U' ';
        hash = HashStep(hash, blank ? bg : (what << 8) ^ colours);
        word[0] = what;
        word[1] = colours;
    }
    return hash;
}

bool TerminalWriter::SameAsLastRow(int row, int lastRow) const {
    const auto words = static_cast<size_t>(shown_.width) * 2;
    return std::memcmp(&rowWords_[IndexOf(row, 0) * 2], &lastRowWords_[IndexOf(lastRow, 0) * 2],
                       words * sizeof(std::uint64_t)) == 0;
}

// A row the terminal shows as the last frame asked tells most by its hash
// and words: another hash, another row; the same words, the same row.
bool TerminalWriter::ShowsRow(const TerminalGrid& target, int row, int shownRow) const {
    const auto shown = static_cast<size_t>(shownRow);
    if (rowShown_[shown]) {
        if (lastRowHash_[shown] != rowHash_[static_cast<size_t>(row)]) return false;
        if (SameAsLastRow(row, shownRow)) return true;
    }
    return RowsMatch(target, row, shownRow);
}

size_t TerminalWriter::RowCost(const TerminalGrid& target, int row,
                               const TerminalCell* erased) const {
    // About one byte a changed cell and a cursor move of four bytes for each
    // run of them.
    size_t cost = 0;
    bool inRun = false;
    auto count = [&cost, &inRun](bool same) {
        if (!same) cost += inRun ? 1 : 5;
        inRun = !same;
    };
    const auto w = static_cast<size_t>(shown_.width);
    const size_t first = IndexOf(row, 0);
    const TerminalCell* want = &target.At(row, 0);
    if (erased) {
        for (size_t col = 0; col < w; ++col) count(Same(*erased, want[col]));
        return cost;
    }
    const TerminalCell* shown = &shown_.cells[first];
    const char* known = &known_[first];
    // Where the terminal shows the last frame's row, a cell as it was then
    // is shown already.
    const bool asLast = rowShown_[static_cast<size_t>(row)] != 0;
    const std::uint64_t* word = &rowWords_[first * 2];
    const std::uint64_t* lastWord = &lastRowWords_[first * 2];
    for (size_t col = 0; col < w; ++col, word += 2, lastWord += 2)
        count((asLast && word[0] == lastWord[0] && word[1] == lastWord[1]) ||
              (known[col] && Same(shown[col], want[col])));
    return cost;
}

void TerminalWriter::ScrollWherePays(std::string& out, const TerminalGrid& target,
                                     std::vector<char>& settled) {
    const int h = shown_.height;
    if (caps_[Capability::Csr].empty() || h < 3) return;
    const auto changedRows = std::count(settled.begin(), settled.end(), 0);
    if (changedRows < 2) return;

    struct Choice {
        long gain = 0;
        int top = 0, bottom = 0, by = 0;
        int first = 0, last = 0;  // the rows the shift brings into place
    } best;
    const TerminalCell blank =
        Erased(caps_[CapabilityFlag::Bce] ? target.At(0, 0).style.bg : DefaultColour);
    const long overhead =
        static_cast<long>(Expand(caps_[Capability::Csr], 0, h - 1).size() * 2 + 16);
    for (int by = -MaxScroll; by <= MaxScroll; ++by) {
        if (by == 0) continue;
        if (by > 0 ? caps_[Capability::Ind].empty() && caps_[Capability::Indn].empty()
                   : caps_[Capability::Ri].empty() && caps_[Capability::Rin].empty())
            continue;
        for (int row = 0; row < h;) {
            const int from = row + by;
            if (from < 0 || from >= h || settled[static_cast<size_t>(row)] ||
                !ShowsRow(target, row, from)) {
                ++row;
                continue;
            }
            int end = row;  // the run of rows that the shift brings into place
            while (end + 1 < h && end + 1 + by >= 0 && end + 1 + by < h &&
                   ShowsRow(target, end + 1, end + 1 + by))
                ++end;
            const int top = by > 0 ? row : row + by;
            const int bottom = by > 0 ? end + by : end;
            if (top >= 0 && bottom < h) {
                long gain = -overhead;
                for (int r = row; r <= end; ++r)
                    gain += static_cast<long>(RowCost(target, r, nullptr));
                const int firstNew = by > 0 ? end + 1 : top;
                for (int r = firstNew; r < firstNew + std::abs(by); ++r)
                    gain += static_cast<long>(RowCost(target, r, nullptr)) -
                            static_cast<long>(RowCost(target, r, &blank));
                if (gain > best.gain) best = {gain, top, bottom, by, row, end};
            }
            row = end + 1;
        }
    }
    if (best.gain <= 0) return;
    Scroll(out, target, best.top, best.bottom, best.by);
    // The rows moved no longer show the last frame's rows where they were.
    std::fill(rowShown_.begin() + best.top, rowShown_.begin() + best.bottom + 1, 0);
    // The rows shifted into place now show what they should; the rows the
    // shift brought in are blank and are looked at again.
    for (int r = best.top; r <= best.bottom; ++r)
        settled[static_cast<size_t>(r)] =
            (r >= best.first && r <= best.last) || RowsMatch(target, r, r) ? 1 : 0;
}

void TerminalWriter::Scroll(std::string& out, const TerminalGrid& target, int top, int bottom,
                            int by) {
    const int h = shown_.height;
    const int w = shown_.width;
    const int n = std::abs(by);
    if (caps_[CapabilityFlag::Bce]) {
        // The rows scrolled in take the background of the blanks they will show.
        TerminalStyle blank = pen_.style;
        blank.bg = target.At(by > 0 ? bottom : top, 0).style.bg;
        if (!pen_.known) blank = TerminalStyle{DefaultColour, blank.bg};
        AppendStyle(out, pen_, blank);
    }
    PlainPenForErase(out);
    SetScrollRegion(out, top, bottom);
    ++counters_.scrolls;
    if (by > 0) {
        MoveToScrollRow(out, bottom);
        const std::string each = Repeat(caps_[Capability::Ind], n);
        const std::string once = Expand(caps_[Capability::Indn], n);
        const bool useOnce =
            caps_[Capability::Ind].empty() || (!once.empty() && once.size() < each.size());
        out += useOnce ? once : each;
        // A line feed may also return the carriage.
        if (!useOnce && caps_[Capability::Ind] == "\n" && at_.col != 0) at_.col = -1;
    } else {
        MoveToScrollRow(out, top);
        const std::string each = Repeat(caps_[Capability::Ri], n);
        const std::string once = Expand(caps_[Capability::Rin], n);
        out += caps_[Capability::Ri].empty() || (!once.empty() && once.size() < each.size()) ? once
                                                                                             : each;
    }
    auto rowStart = [w](int row) { return static_cast<std::ptrdiff_t>(row) * w; };
    auto cells = shown_.cells.begin();
    auto known = known_.begin();
    if (by > 0) {
        std::copy(cells + rowStart(top + n), cells + rowStart(bottom + 1), cells + rowStart(top));
        std::copy(known + rowStart(top + n), known + rowStart(bottom + 1), known + rowStart(top));
    } else {
        std::copy_backward(cells + rowStart(top), cells + rowStart(bottom + 1 - n),
                           cells + rowStart(bottom + 1));
        std::copy_backward(known + rowStart(top), known + rowStart(bottom + 1 - n),
                           known + rowStart(bottom + 1));
    }
    const int firstNew = by > 0 ? bottom + 1 - n : top;
    std::fill(cells + rowStart(firstNew), cells + rowStart(firstNew + n), Erased());
    std::fill(known + rowStart(firstNew), known + rowStart(firstNew + n), true);
    if (!keepsRegion_) SetScrollRegion(out, 0, h - 1);
}

bool TerminalWriter::EraseRun(std::string& out, const TerminalGrid& target, int row, int col) {
    const int w = shown_.width;
    const TerminalCell& first = target.At(row, col);
    const int bg = first.style.bg;
    if (!caps_[CapabilityFlag::Bce] && bg != DefaultColour) return false;
    // The run of blanks of one background from here, and how many of them
    // would be written one by one.
    int end = col, changed = 0, runs = 0;
    bool inRun = false;
    for (; end < w; ++end) {
        const TerminalCell& want = target.At(row, end);
        if (want.ch != U' ' || want.lineDrawing || want.style.reverse || want.style.bg != bg) break;
        const auto i = IndexOf(row, end);
        const bool same = known_[i] && Same(shown_.cells[i], want);
        if (!same && !inRun) ++runs;
        changed += same ? 0 : 1;
        inRun = !same;
    }
    if (changed == 0) return false;
    const bool toEnd = end == w && !caps_[Capability::El].empty();
    // Within a row the repeat of a blank costs less and needs no move on.
    if (!toEnd && (caps_[Capability::Ech].empty() || repeats_)) return false;
    const std::string erase =
        toEnd ? caps_[Capability::El] : Expand(caps_[Capability::Ech], end - col);
    TerminalStyle style = pen_.known ? pen_.style : TerminalStyle{};
    style.bg = bg;
    style.reverse = false;
    if (!caps_[CapabilityFlag::Bce]) style.bold = false;
    Pen pen = pen_;
    std::string styleBytes;
    AppendStyle(styleBytes, pen, style);
    // Past a run in the middle of a row the cursor must still move on.
    const size_t moveOn = toEnd ? 0 : 4;
    const int writing = changed + 4 * (runs - 1);  // about what writing them would cost
    if (styleBytes.size() + erase.size() + moveOn >= static_cast<size_t>(writing)) return false;
    MoveTo(out, row, col);
    out += styleBytes;
    pen_ = pen;
    out += erase;
    counters_.cellsErased += static_cast<std::uint64_t>(changed);
    for (int c = col; c < end; ++c) {
        shown_.At(row, c) = Erased();
        known_[IndexOf(row, c)] = true;
    }
    return true;
}

void TerminalWriter::DrawRow(std::string& out, const TerminalGrid& target, int row) {
    const int w = shown_.width;
    const bool lastRow = row == shown_.height - 1;
    for (int col = 0; col < w; ++col) {
        const auto i = IndexOf(row, col);
        const TerminalCell& want = target.At(row, col);
        if (known_[i] && Same(shown_.cells[i], want)) continue;
        // Writing the last cell of the last row would scroll this terminal.
        if (lastRow && col == w - 1 && caps_[CapabilityFlag::Am] && !caps_[CapabilityFlag::Xenl])
            continue;
        if (EraseRun(out, target, row, col)) continue;
        if (at_.row == row && at_.col >= 0 && at_.col < col) {
            // Writing the cells in between again may cost less than a move.
            const std::string move = Motion(row, col);
            std::string again;
            Pen pen = pen_;
            bool possible = true;
            for (int c = at_.col; c < col && possible; ++c) {
                possible = known_[IndexOf(row, c)] && again.size() < move.size();
                if (possible) AppendCell(again, pen, target.At(row, c));
            }
            if (possible && again.size() < move.size()) {
                for (int c = at_.col; c < col; ++c) Put(out, row, c, target.At(row, c));
            }
        }
        MoveTo(out, row, col);
        PutRun(out, target, row, col);
    }
}

TerminalWriter::DrawnState TerminalWriter::SaveDrawn() const {
    return {shown_.cells, known_, at_, pen_, counters_};
}

void TerminalWriter::RestoreDrawn(const DrawnState& state) {
    shown_.cells = state.cells;
    known_ = state.known;
    at_ = state.at;
    pen_ = state.pen;
    counters_ = state.counters;
}

// The looks of the cells of `rows` the terminal does not show yet, blanks
// aside, in the order they first come; none when there are more than a few.
std::vector<TerminalStyle> TerminalWriter::PendingStyles(const TerminalGrid& target,
                                                         const std::vector<int>& rows) const {
    constexpr size_t MaxPasses = 8;
    std::vector<TerminalStyle> styles;
    for (const int row : rows) {
        for (size_t i = IndexOf(row, 0); i < IndexOf(row + 1, 0); ++i) {
            const TerminalCell& want = target.cells[i];
            if (PlainBlank(want) || (known_[i] && Same(shown_.cells[i], want))) continue;
            if (std::find(styles.begin(), styles.end(), want.style) != styles.end()) continue;
            if (styles.size() == MaxPasses) return {};
            styles.push_back(want.style);
        }
    }
    return styles;
}

void TerminalWriter::DrawRows(std::string& out, const TerminalGrid& target,
                              const std::vector<int>& rows, bool tryPasses) {
    if (!tryPasses) {
        for (const int row : rows) DrawRow(out, target, row);
        return;
    }
    // Each band of rows next to each other takes its own way: a box below
    // another has its own colours.
    for (size_t first = 0; first < rows.size();) {
        size_t end = first + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1) ++end;
        DrawBand(out, target,
                 std::vector<int>(rows.begin() + static_cast<std::ptrdiff_t>(first),
                                  rows.begin() + static_cast<std::ptrdiff_t>(end)));
        first = end;
    }
}

void TerminalWriter::DrawBand(std::string& out, const TerminalGrid& target,
                              const std::vector<int>& rows) {
    // A few rows are not worth the trials.
    constexpr size_t MinRowsForPasses = 3;
    const std::vector<TerminalStyle> styles = rows.size() >= MinRowsForPasses
                                                  ? PendingStyles(target, rows)
                                                  : std::vector<TerminalStyle>();
    if (styles.size() < 2) {
        for (const int row : rows) DrawRow(out, target, row);
        return;
    }
    const DrawnState start = SaveDrawn();
    std::string best;
    for (const int row : rows) DrawRow(best, target, row);
    DrawnState bestState = SaveDrawn();
    // Which look goes first matters most: its pass paints the blanks. The
    // one met first (mostly a box's frame) and the one of the most cells
    // are tried.
    std::vector<size_t> cellsOf(styles.size());
    for (const int row : rows)
        for (size_t i = IndexOf(row, 0); i < IndexOf(row + 1, 0); ++i)
            if (const auto s = std::find(styles.begin(), styles.end(), target.cells[i].style);
                s != styles.end())
                ++cellsOf[static_cast<size_t>(s - styles.begin())];
    const auto most =
        static_cast<size_t>(std::max_element(cellsOf.begin(), cellsOf.end()) - cellsOf.begin());
    std::vector<size_t> firsts{0};
    if (most != 0) firsts.push_back(most);
    for (const size_t first : firsts) {
        RestoreDrawn(start);
        std::vector<TerminalStyle> order = styles;
        std::rotate(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(first),
                    order.begin() + static_cast<std::ptrdiff_t>(first) + 1);
        std::string bytes = DrawInPasses(target, rows, order, best.size());
        if (bytes.size() < best.size()) {
            best = std::move(bytes);
            bestState = SaveDrawn();
            ++bestState.counters.bandsInPasses;
        }
    }
    RestoreDrawn(bestState);
    out += best;
}

std::string TerminalWriter::DrawInPasses(const TerminalGrid& target, const std::vector<int>& rows,
                                         const std::vector<TerminalStyle>& order, size_t limit) {
    // The grid each pass leaves: the cells of the passes still to come
    // stand as blanks of their background, which the first pass paints
    // along with the blanks around them.
    TerminalGrid stage = target;
    std::vector<size_t> later;
    for (const int row : rows) {
        for (size_t i = IndexOf(row, 0); i < IndexOf(row + 1, 0); ++i) {
            const TerminalCell& want = target.cells[i];
            if (PlainBlank(want) || want.style == order[0] ||
                (known_[i] && Same(shown_.cells[i], want)))
                continue;
            TerminalCell blank;
            blank.style.fg = want.style.fg;
            blank.style.bg = want.style.bg;
            blank.style.reverse = want.style.reverse;
            stage.cells[i] = blank;
            later.push_back(i);
        }
    }
    std::string out;
    for (size_t pass = 0; pass < order.size() && out.size() < limit; ++pass) {
        for (const size_t i : later)
            if (target.cells[i].style == order[pass]) stage.cells[i] = target.cells[i];
        for (const int row : rows) DrawRow(out, stage, row);
    }
    return out;
}

void TerminalWriter::PutRun(std::string& out, const TerminalGrid& target, int row, int col) {
    const TerminalCell& want = target.At(row, col);
    Put(out, row, col, want);
    const TerminalCell written = shown_.At(row, col);
    if (!repeats_ || (written.ch >= 0x80 && !caps_.repUtf8)) return;
    const int w = shown_.width;
    // Writing the last cell of the last row would scroll this terminal.
    const int end =
        row == shown_.height - 1 && caps_[CapabilityFlag::Am] && !caps_[CapabilityFlag::Xenl]
            ? w - 1
            : w;
    int last = col;  // the last cell of the run the terminal does not show yet
    for (int c = col + 1; c < end && Same(written, target.At(row, c)); ++c)
        if (!known_[IndexOf(row, c)] || !Same(shown_.At(row, c), target.At(row, c))) last = c;
    // A run of blanks to the end of the row is left to erasing.
    if (last == w - 1 && PlainBlank(want) && !caps_[Capability::El].empty() &&
        (caps_[CapabilityFlag::Bce] || want.style.bg == DefaultColour))
        return;
    const int more = last - col;
    if (more == 0) return;
    const std::string& tail = Expand(caps_[Capability::Rep], 'x', more + 1);
    std::string one;
    AppendUtf8(written.ch, one);
    if (tail.size() - 1 >= one.size() * static_cast<size_t>(more)) return;
    out.append(tail, 1);
    counters_.cellsWritten += static_cast<std::uint64_t>(more);
    for (int c = col + 1; c <= last; ++c) {
        shown_.At(row, c) = written;
        known_[IndexOf(row, c)] = true;
    }
    at_ = After(row, last);
}

void TerminalWriter::PlaceCursor(std::string& out, const CursorTarget& cursor) {
    const bool visibleBefore = lookKnown_ && look_ != TerminalCursor::Hidden;
    if (cursor.look == TerminalCursor::Hidden) {
        // A cursor that cannot be hidden stands where the console has it, as
        // after any other frame.
        if (caps_[Capability::Civis].empty()) MoveTo(out, cursor.row, cursor.col);
        if (!lookKnown_ || look_ != TerminalCursor::Hidden) out += caps_[Capability::Civis];
    } else {
        MoveTo(out, cursor.row, cursor.col);
        const bool styled =
            cursor.look == TerminalCursor::Underline || cursor.look == TerminalCursor::Block;
        if (cursor.look == TerminalCursor::VeryVisible && !caps_[Capability::Cvvis].empty()) {
            if (!lookKnown_ || look_ != cursor.look) out += caps_[Capability::Cvvis];
        } else if (!visibleBefore || (look_ == TerminalCursor::VeryVisible)) {
            out += caps_[Capability::Cnorm];
        }
        if (styled && (!lookKnown_ || look_ != cursor.look)) {
            out += Expand(caps_[Capability::Ss], cursor.look == TerminalCursor::Underline ? 3 : 1);
            usedCursorStyle_ = true;
        }
    }
    look_ = cursor.look;
    lookKnown_ = true;
}

std::string TerminalWriter::Frame(const TerminalGrid& target, const CursorTarget& cursor) {
    return Frame(target, cursor, ChangedRows(static_cast<size_t>(shown_.height), 1));
}

std::string TerminalWriter::Frame(const TerminalGrid& target, const CursorTarget& cursor,
                                  const ChangedRows& changed) {
    std::string out;
    const bool wasCleared = cleared_;
    if (!cleared_) {
        ClearAll(out, target);
        ++counters_.fullRepaints;
    }
    const std::uint64_t touchedBefore = counters_.cellsWritten + counters_.cellsErased;
    // Most rows of a frame are as the terminal shows them already; finding
    // them once spares the scroll search and the drawing a look at each cell.
    // A row that did not change since the last frame, which the terminal
    // showed, is not looked at; the others are told apart by their hashes.
    const auto h = static_cast<size_t>(shown_.height);
    std::vector<char> settled(h);
    for (size_t row = 0; row < h; ++row) {
        const int r = static_cast<int>(row);
        const bool same = rowHashesKnown_ && !changed[row];
        if (same) {
            rowHash_[row] = lastRowHash_[row];
            std::copy_n(&lastRowWords_[IndexOf(r, 0) * 2], shown_.width * 2,
                        &rowWords_[IndexOf(r, 0) * 2]);
        } else {
            rowHash_[row] = TakeRow(target, r);
        }
        settled[row] = (same && rowShown_[row]) || ShowsRow(target, r, r) ? 1 : 0;
    }
    if (wasCleared) ScrollWherePays(out, target, settled);
    std::vector<int> rows;
    for (size_t row = 0; row < h; ++row)
        if (!settled[row]) rows.push_back(static_cast<int>(row));
    // Passes are tried only where the whole screen is drawn again (at the
    // start, after a resize or a stop): there the bytes count most and the
    // trials' time is paid once, while a key's frame, which the key's
    // answer waits for, goes row by row.
    DrawRows(out, target, rows, !wasCleared);
    for (size_t row = 0; row < h; ++row) {
        const int r = static_cast<int>(row);
        rowShown_[row] = settled[row] || RowsMatch(target, r, r) ? 1 : 0;
    }
    lastRowHash_.swap(rowHash_);
    lastRowWords_.swap(rowWords_);
    rowHashesKnown_ = true;
    PlaceCursor(out, cursor);
    const std::uint64_t touched = counters_.cellsWritten + counters_.cellsErased - touchedBefore;
    counters_.cellsSkipped +=
        shown_.cells.size() - std::min<std::uint64_t>(touched, shown_.cells.size());
    ++counters_.frames;
    counters_.bytes += out.size();
    return out;
}

std::string TerminalWriter::Leave(int row) {
    std::string out;
    if (!pen_.known || pen_.style != TerminalStyle{}) out += caps_[Capability::Sgr0];
    if (pen_.lineDrawing && !sgr0EndsLineDrawing_) out += caps_[Capability::Rmacs];
    pen_ = {};
    const int h = shown_.height;
    SetScrollRegion(out, 0, h - 1);
    if (row < h) {
        MoveTo(out, row, 0);
    } else {
        MoveTo(out, h - 1, 0);
        out += "\r\n";  // the terminal scrolls up a row
        at_ = {};
    }
    if (!lookKnown_ || look_ != TerminalCursor::Normal) out += caps_[Capability::Cnorm];
    if (usedCursorStyle_) out += caps_[Capability::Se];
    look_ = TerminalCursor::Normal;
    counters_.bytes += out.size();
    return out;
}

}  // namespace tw
