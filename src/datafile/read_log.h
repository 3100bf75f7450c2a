// What the reader did to a file that a save would not give back byte for
// byte, each at the line where it happened, so a check of a file and the
// load that the screens make can never disagree.
#pragma once

#include <vector>

namespace tw {

enum class ReadChange {
    TooManySongs,    // the 89th item begins here; nothing from it on is kept
    SplitAtComma,    // a comma ended an item, so the line holds several songs
    QuotedItem,      // quotes read as a quoted item that a save writes otherwise
    TrailingBlanks,  // blanks dropped at the end of a line
    LeadingBlanks,   // blanks or tabs dropped at the start of a line
    BareReturn,      // a carriage return without its line feed
    BareLineFeed,    // a line feed without its carriage return, dropped
    LinuxLineEnds,   // a file without carriage returns: its line feeds end lines
    MissingLineEnd,  // the last line has no line end
    NulBytes,        // bytes 0 dropped
    EndMark,         // a byte 26 ends the file here; it and what follows go
};

struct ReadEvent {
    ReadChange change;
    long long line;  // from 1, counted by line feeds

    bool operator==(const ReadEvent&) const = default;
};

// In the order the reader met them: each change at most once per item,
// and the line ends of a Linux file once for the file.
using ReadLog = std::vector<ReadEvent>;

}  // namespace tw
