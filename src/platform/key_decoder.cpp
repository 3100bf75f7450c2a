#include "platform/key_decoder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"

namespace tw {
namespace {

using Bytes = std::span<const TimedByte>;

std::string Extended(int scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

// Scan codes of a key alone and with Shift, Ctrl or Alt, as the PC keyboard
// gives them.
struct KeyCodes {
    int plain, shift, ctrl, alt;
};
constexpr KeyCodes Up{72, 72, 141, 152}, Down{80, 80, 145, 160}, Left{75, 75, 115, 155},
    Right{77, 77, 116, 157}, Home{71, 71, 119, 151}, End{79, 79, 117, 159}, PgUp{73, 73, 132, 153},
    PgDn{81, 81, 118, 161}, Ins{82, 82, 146, 162}, Del{83, 83, 147, 163};

KeyCodes FunctionKey(int n) {  // F1..F12
    if (n <= 10) return {58 + n, 83 + n, 93 + n, 103 + n};
    return n == 11 ? KeyCodes{133, 135, 137, 139} : KeyCodes{134, 136, 138, 140};
}

// `modifier` is the terminal's parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl).
// Alt wins over Ctrl and Ctrl over Shift, as on the PC.
std::string WithModifier(const KeyCodes& k, int modifier) {
    const int bits = modifier > 1 ? modifier - 1 : 0;
    if (bits & 2) return Extended(k.alt);
    if (bits & 4) return Extended(k.ctrl);
    if (bits & 1) return Extended(k.shift);
    return Extended(k.plain);
}

// The scan code of Alt with a character: letters by their key, the digit row,
// minus and equals; 0 for anything else.
int AltScanCode(unsigned char c) {
    static constexpr std::string_view Rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    static constexpr int First[] = {16, 30, 44};
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    for (int r = 0; r < 3; ++r) {
        const size_t at = Rows[r].find(lower);
        if (at != std::string_view::npos) return First[r] + static_cast<int>(at);
    }
    if (c >= '1' && c <= '9') return 120 + (c - '1');
    if (c == '0') return 129;
    if (c == '-') return 130;
    if (c == '=') return 131;
    return 0;
}

std::vector<int> Numbers(std::string_view params) {
    std::vector<int> out{0};
    for (char c : params) {
        if (c == ';') {
            out.push_back(0);
        } else if (c >= '0' && c <= '9') {
            out.back() = std::min(out.back() * 10 + (c - '0'), 9999);
        }
    }
    return out;
}

// The cursor keys, Home, End and F1-F4, which end both ESC [ and ESC O
// sequences with the same letters; empty for any other final byte.
std::string CursorOrFunctionKey(unsigned char final, int modifier) {
    switch (final) {
        case 'A': return WithModifier(Up, modifier);
        case 'B': return WithModifier(Down, modifier);
        case 'C': return WithModifier(Right, modifier);
        case 'D': return WithModifier(Left, modifier);
        case 'H': return WithModifier(Home, modifier);
        case 'F': return WithModifier(End, modifier);
        case 'P':
        case 'Q':
        case 'R':
        case 'S': return WithModifier(FunctionKey(final - 'P' + 1), modifier);
    }
    return {};
}

// The key of a finished control sequence ESC [ params final; empty when
// the sequence is none the program knows.
std::string CsiKey(std::string_view params, unsigned char final) {
    if (!params.empty() && (params[0] < '0' || params[0] > ';')) return {};  // private
    const std::vector<int> n = Numbers(params);
    const int first = n[0];
    const int modifier = n.size() > 1 ? n[1] : 1;
    switch (final) {
        case 'Z': return Extended(15);  // Shift+Tab
        case '~':
            switch (first) {
                case 1:
                case 7: return WithModifier(Home, modifier);
                case 2: return WithModifier(Ins, modifier);
                case 3: return WithModifier(Del, modifier);
                case 4:
                case 8: return WithModifier(End, modifier);
                case 5: return WithModifier(PgUp, modifier);
                case 6: return WithModifier(PgDn, modifier);
                case 11:
                case 12:
                case 13:
                case 14:
                case 15: return WithModifier(FunctionKey(first - 10), modifier);
                case 17:
                case 18:
                case 19:
                case 20:
                case 21: return WithModifier(FunctionKey(first - 11), modifier);
                case 23:
                case 24: return WithModifier(FunctionKey(first - 12), modifier);
            }
            return {};
    }
    return CursorOrFunctionKey(final, modifier);
}

// The character of a key of the numeric keypad in application mode: ESC O
// and a letter; 0 for a final that is none of them.
char KeypadCharacter(unsigned char final) {
    if (final >= 'p' && final <= 'y') return static_cast<char>('0' + (final - 'p'));
    switch (final) {
        case 'M': return '\r';  // Enter
        case 'X': return '=';
        case 'j': return '*';
        case 'k': return '+';
        case 'l': return ',';
        case 'm': return '-';
        case 'n': return '.';
        case 'o': return '/';
    }
    return 0;
}

// The key of ESC O params final: the cursor and F1-F4 keys, and the
// keypad, in application mode.
std::string Ss3Key(std::string_view params, unsigned char final) {
    if (const char c = KeypadCharacter(final)) return std::string(1, c);
    return CursorOrFunctionKey(final, Numbers(params).back());
}

// Byte i came soon enough after byte i-1 to belong to the same key.
bool Joined(Bytes in, size_t i) { return in[i].at < in[i - 1].at + EscapeWait; }
// No further byte of this key can come any more.
bool Settled(Bytes in, Seconds now) { return now >= in.back().at + EscapeWait; }

constexpr size_t LongestSequence = 32;

const KeyDecoding Wait{};
const KeyDecoding LoneEsc{1, "\x1b"};

// ESC [ ...: a control sequence. An ESC [ that ends too early is the Esc key
// followed by "["; longer broken sequences are dropped.
KeyDecoding ControlSequence(Bytes in, Seconds now) {
    auto broken = [](size_t used) { return used == 2 ? LoneEsc : KeyDecoding{used, {}}; };
    size_t i = 2;
    if (i < in.size() && in[i].byte == '[' && Joined(in, i)) {  // Linux console F1-F5
        if (i + 1 == in.size()) return Settled(in, now) ? KeyDecoding{3, {}} : Wait;
        const unsigned char c = in[i + 1].byte;
        if (!Joined(in, i + 1)) return {3, {}};
        return {4, c >= 'A' && c <= 'E' ? Extended(FunctionKey(c - 'A' + 1).plain) : ""};
    }
    std::string params;
    bool intermediate = false;
    for (; i < in.size() && i < LongestSequence; ++i) {
        if (!Joined(in, i)) return broken(i);
        const unsigned char c = in[i].byte;
        if (c >= 0x30 && c <= 0x3F && !intermediate) {
            params.push_back(static_cast<char>(c));
        } else if (c >= 0x20 && c <= 0x2F) {
            intermediate = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            if (!intermediate && c == '~' && params == "200") return {i + 1, {}, true};
            return {i + 1, intermediate ? "" : CsiKey(params, c)};
        } else {
            return broken(i);  // a byte that cannot be part of it starts anew
        }
    }
    if (i == LongestSequence) return {i, {}};
    return Settled(in, now) ? broken(i) : Wait;
}

// ESC O ...: a key in application mode. ESC O with nothing after it is Alt+O.
KeyDecoding ApplicationKey(Bytes in, Seconds now) {
    const KeyDecoding altO{2, Extended(AltScanCode('O'))};
    auto broken = [&](size_t used) { return used == 2 ? altO : KeyDecoding{used, {}}; };
    std::string params;
    size_t i = 2;
    for (; i < in.size() && i < LongestSequence; ++i) {
        if (!Joined(in, i)) return broken(i);
        const unsigned char c = in[i].byte;
        if (c >= 0x30 && c <= 0x3F) {
            params.push_back(static_cast<char>(c));
        } else if (c >= 0x40 && c <= 0x7E) {
            return {i + 1, Ss3Key(params, c)};
        } else {
            return broken(i);
        }
    }
    if (i == LongestSequence) return {i, {}};
    return Settled(in, now) ? broken(i) : Wait;
}

KeyDecoding Escape(Bytes in, Seconds now) {
    if (in.size() == 1) return Settled(in, now) ? LoneEsc : Wait;
    if (!Joined(in, 1)) return LoneEsc;
    const unsigned char c = in[1].byte;
    if (c == '[') return ControlSequence(in, now);
    if (c == 'O') return ApplicationKey(in, now);
    if (const int scan = AltScanCode(c)) return {2, Extended(scan)};
    return LoneEsc;  // Esc, and the next byte is a key of its own
}

// A character that is not UTF-8, is unfinished once the wait has passed, or
// has no byte of its own in code page 437 (the pictures of control codes
// included) is a key of its own that every screen refuses.
KeyDecoding Utf8Character(Bytes in, Seconds now) {
    Utf8Sequence sequence(in[0].byte);
    if (sequence.Length() == 0) {  // not a first byte: one key with the continuation bytes after it
        size_t i = 1;
        while (i < in.size() && Utf8Sequence::Continues(in[i].byte) && Joined(in, i)) ++i;
        if (i == in.size() && !Settled(in, now)) return Wait;
        return {i, UnknownCharacterKey};
    }
    for (size_t i = 1; !sequence.Complete(); ++i) {
        if (i == in.size()) return Settled(in, now) ? KeyDecoding{i, UnknownCharacterKey} : Wait;
        // A byte that came too late belongs to the next key, as it would
        // had the character been given up on while waiting for it.
        if (!Utf8Sequence::Continues(in[i].byte) || !Joined(in, i)) return {i, UnknownCharacterKey};
        sequence.Add(in[i].byte);
    }
    const int b = sequence.Valid() ? Cp437FromUnicode(sequence.Value()) : -1;
    return {sequence.Length(),
            b >= 0x80 ? std::string(1, static_cast<char>(b)) : UnknownCharacterKey};
}

// A byte 128-255 of a character set of one byte each: the code page 437
// byte of its character, or byte 0 when there is none.
char Cp437OfUpperByte(unsigned char byte, std::span<const char32_t> upperHalf) {
    const int b = Cp437FromUnicode(upperHalf[byte - 0x80]);
    return b >= 0x80 ? static_cast<char>(b) : '\0';
}

// The longest of the terminal's own sequences that the input starts with.
// Wait while the input could still grow into one, unless bytes that fit no
// sequence are already there; when nothing matches, used is 0 and the
// built-in decoding decides.
KeyDecoding TerminalKey(Bytes in, Seconds now, std::span<const KeySequence> keys, bool& wait) {
    KeyDecoding best;
    wait = false;
    for (const KeySequence& k : keys) {
        size_t i = 0;
        while (i < k.bytes.size() && i < in.size() &&
               in[i].byte == static_cast<unsigned char>(k.bytes[i]) && (i == 0 || Joined(in, i)))
            ++i;
        if (i == k.bytes.size()) {
            if (i > best.used) best = {i, k.key};
        } else if (i == in.size() && !Settled(in, now)) {
            wait = true;  // the rest of this one may still come
        }
    }
    return best;
}

const std::string_view PasteEnd = "\x1b[201~";

// The pasted bytes, UTF-8 or else characters of `upperHalf`, as code page
// 437; byte 0 for a character that has no byte there and for bytes that
// make no character.
std::string PasteText(std::string_view bytes, std::span<const char32_t> upperHalf) {
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead >= 0x80 && !upperHalf.empty()) {
            out.push_back(Cp437OfUpperByte(lead, upperHalf));
            ++i;
            continue;
        }
        Utf8Sequence sequence(lead);
        ++i;
        if (sequence.Length() <= 1) {
            out.push_back(sequence.Length() == 1 ? static_cast<char>(lead) : '\0');
            continue;
        }
        while (!sequence.Complete() && i < bytes.size() &&
               Utf8Sequence::Continues(static_cast<unsigned char>(bytes[i])))
            sequence.Add(static_cast<unsigned char>(bytes[i++]));
        const int b = sequence.Valid() ? Cp437FromUnicode(sequence.Value()) : -1;
        out.push_back(b >= 0x80 ? static_cast<char>(b) : '\0');
    }
    return out;
}

}  // namespace

KeyDecoding DecodeKey(std::span<const TimedByte> in, Seconds now,
                      std::span<const KeySequence> terminalKeys,
                      std::span<const char32_t> upperHalf) {
    if (in.empty()) return Wait;
    bool longerMayCome = false;
    KeyDecoding own = TerminalKey(in, now, terminalKeys, longerMayCome);
    if (longerMayCome) return Wait;
    if (own.used > 0) return own;
    const unsigned char b = in[0].byte;
    if (b == 0x1B) return Escape(in, now);
    if (b == 0x7F || b == 0x08) return {1, "\b"};  // Backspace either way
    if (b == 0x00) return {1, Extended(3)};        // Ctrl+@ as on the PC
    if (b < 0x80) return {1, std::string(1, static_cast<char>(b))};
    if (upperHalf.empty()) return Utf8Character(in, now);
    const char c = Cp437OfUpperByte(b, upperHalf);
    return {1, c != '\0' ? std::string(1, c) : UnknownCharacterKey};
}

void KeyDecoder::Feed(std::string_view bytes, Seconds at) {
    for (char c : bytes) bytes_.push_back({static_cast<unsigned char>(c), at});
    frontKnown_ = false;
}

bool KeyDecoder::Settle(Seconds now, KeyDecoding& front) {
    for (;;) {
        if (!pasted_.empty()) return true;
        if (pasting_) {
            TakePasteBytes(now);
            if (pasting_) return false;
            continue;
        }
        if (frontKnown_) {
            front = front_;
            return true;
        }
        front = DecodeKey(bytes_, now, terminalKeys_, upperHalf_);
        if (front.used == 0) return false;
        if (!front.key.empty()) {
            front_ = front;
            frontKnown_ = true;
            return true;
        }
        if (front.pasteStarts) {
            pasting_ = true;
            pasteLast_ = bytes_[front.used - 1].at;
        }
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(front.used));
    }
}

void KeyDecoder::TakePasteBytes(Seconds now) {
    size_t i = 0;
    bool ended = false;
    for (; i < bytes_.size() && !ended; ++i) {
        if (bytes_[i].at >= pasteLast_ + PasteWait) break;  // the byte after a lost end mark
        pasteLast_ = bytes_[i].at;
        const char c = static_cast<char>(bytes_[i].byte);
        // The end mark holds ESC only at its start, so a byte that breaks it
        // off can only begin it anew.
        endMark_.push_back(c);
        if (PasteEnd.starts_with(endMark_)) {
            if (endMark_.size() == PasteEnd.size()) {
                endMark_.clear();
                ended = true;
            }
            continue;
        }
        endMark_.pop_back();
        if (paste_.size() < MaxPasteBytes) paste_ += endMark_;
        endMark_.clear();
        if (c == '\x1b') {
            endMark_.push_back(c);
        } else if (paste_.size() < MaxPasteBytes) {
            paste_.push_back(c);
        }
    }
    const bool cutOff = i < bytes_.size() && !ended;
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(i));
    if (ended || cutOff || (bytes_.empty() && now >= pasteLast_ + PasteWait)) EndPaste();
}

void KeyDecoder::EndPaste() {
    paste_ += endMark_;
    if (paste_.size() > MaxPasteBytes) paste_.resize(MaxPasteBytes);
    if (!paste_.empty()) pasted_ = PasteKey(PasteText(paste_, upperHalf_));
    pasting_ = false;
    paste_.clear();
    endMark_.clear();
}

std::string KeyDecoder::Next(Seconds now) {
    KeyDecoding front;
    if (!Settle(now, front)) return {};
    if (!pasted_.empty()) return std::exchange(pasted_, {});
    bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<long>(front.used));
    frontKnown_ = false;
    return front.key;
}

void KeyDecoder::Clear() {
    bytes_.clear();
    frontKnown_ = false;
    paste_.clear();
    endMark_.clear();
    pasted_.clear();
}

bool KeyDecoder::HasKey(Seconds now) {
    KeyDecoding front;
    return Settle(now, front);
}

Seconds KeyDecoder::Deadline() const {
    if (pasting_) return std::max(pasteLast_, bytes_.empty() ? 0 : bytes_.back().at) + PasteWait;
    return bytes_.empty() ? -1 : bytes_.back().at + EscapeWait;
}

}  // namespace tw
