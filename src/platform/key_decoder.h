// Turns the bytes a terminal sends for key presses into the program's key
// texts: one character, or character 0 and the PC keyboard's scan code.
// Decoding depends only on the bytes and the times they arrived, so it can
// be tested without a terminal.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/devices.h"

namespace tw {

// How long the bytes of one key may be apart: an Esc with nothing after it
// for this long is the Esc key itself; Esc followed sooner by a letter is
// Alt with that letter.
constexpr Seconds EscapeWait = 0.050;

// A paste the terminal marks as one: ESC [ 200 ~, the pasted bytes, and
// ESC [ 201 ~. One whose end mark never comes ends once no byte has come
// for this long; only this many of its bytes are kept, far more than any
// entry takes.
constexpr Seconds PasteWait = 2.0;
constexpr std::size_t MaxPasteBytes = 65536;

struct TimedByte {
    unsigned char byte;
    Seconds at;  // when it arrived
};

struct KeyDecoding {
    std::size_t used = 0;      // bytes taken from the front; 0: wait for more bytes
    std::string key;           // empty when the bytes taken make no key
    bool pasteStarts = false;  // the bytes taken are the mark that starts a paste
};

// A typed character that code page 437 has no byte for, or bytes that make
// no character: a key without a character that no screen knows, so it is
// refused like any other such key.
inline const std::string UnknownCharacterKey{'\0', '\0'};

// The bytes one terminal sends for a key, and the key they stand for. The
// terminal's own table is matched before the built-in decoding, as the
// strings stand.
struct KeySequence {
    std::string bytes;
    std::string key;
};

// Decodes the key at the front of `input`, judged at time `now`. Bytes
// 128-255 are UTF-8, or with `upperHalf` (128 characters, 0 for none) the
// characters of a character set of one byte each.
KeyDecoding DecodeKey(std::span<const TimedByte> input, Seconds now,
                      std::span<const KeySequence> terminalKeys = {},
                      std::span<const char32_t> upperHalf = {});

// The bytes read so far and not yet taken as keys. A paste comes out whole,
// as one PasteKey, however its bytes were split.
class KeyDecoder {
public:
    // The running terminal's own key sequences.
    void SetTerminalKeys(std::vector<KeySequence> keys) { terminalKeys_ = std::move(keys); }
    // A terminal whose character set is not UTF-8: what its bytes 128-255
    // stand for, as DecodeKey takes them; pastes are read the same way.
    void SetUpperHalf(std::vector<char32_t> upperHalf) { upperHalf_ = std::move(upperHalf); }
    void Feed(std::string_view bytes, Seconds at);
    // Takes the next key, or returns empty when none is complete at `now`.
    std::string Next(Seconds now);
    // Whether Next would give a key now (drops bytes that make no key).
    bool HasKey(Seconds now);
    // When waiting bytes settle by time alone (a lone Esc, or a paste whose
    // end has not come), as it stands after Next or HasKey; negative when
    // nothing waits for time.
    Seconds Deadline() const;
    bool Empty() const { return bytes_.empty() && !pasting_ && pasted_.empty(); }
    // Drops every byte and paste. The rest of a paste under way, when it
    // comes, is still a paste.
    void Clear();

private:
    // Drops bytes that make no key; true when a key is complete.
    bool Settle(Seconds now, KeyDecoding& front);
    // Moves the bytes of the paste under way from the front into it.
    void TakePasteBytes(Seconds now);
    void EndPaste();
    std::vector<TimedByte> bytes_;
    // The whole key at the front of bytes_, once decoded: more time only
    // ever completes a key, never changes one, so it holds until bytes
    // come or go. A key is asked for several times before it is taken.
    KeyDecoding front_;
    bool frontKnown_ = false;
    std::vector<KeySequence> terminalKeys_;
    std::vector<char32_t> upperHalf_;
    bool pasting_ = false;
    Seconds pasteLast_ = 0;  // when its last byte came
    std::string paste_;      // its bytes so far
    std::string endMark_;    // the bytes after them that may begin its end mark
    std::string pasted_;     // a whole paste, taken before the bytes after it
};

}  // namespace tw
