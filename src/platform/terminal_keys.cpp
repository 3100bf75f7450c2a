/*
 * Builds the table by which the terminal's own key sequences are recognised. Each terminfo
 * capability is paired with what xterm sends for the same key: the capability gives the bytes to
 * match, and decoding xterm's form gives the key they mean. Key values thus come from DecodeKey
 * alone and are not repeated here.
 */
#include "platform/terminal_keys.h"

#include <algorithm>
#include <utility>

namespace tw {
namespace {

// Each key capability and what xterm sends for that key.
std::vector<std::pair<std::string, std::string>> XtermForms() {
    std::vector<std::pair<std::string, std::string>> forms = {
        {"kcuu1", "\x1b[A"}, {"kcud1", "\x1b[B"},  {"kcuf1", "\x1b[C"},  {"kcub1", "\x1b[D"},
        {"khome", "\x1b[H"}, {"kend", "\x1b[F"},   {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"},
        {"kpp", "\x1b[5~"},  {"knp", "\x1b[6~"},   {"kcbt", "\x1b[Z"},   {"kent", "\x1bOM"},
        {"kf1", "\x1bOP"},   {"kf2", "\x1bOQ"},    {"kf3", "\x1bOR"},    {"kf4", "\x1bOS"},
        {"kf5", "\x1b[15~"}, {"kf6", "\x1b[17~"},  {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},
        {"kf9", "\x1b[20~"}, {"kf10", "\x1b[21~"}, {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"},
    };
    // Keys with Shift, Alt or Ctrl: the name alone is the key with Shift,
    // a digit after it is xterm's modifier parameter (3 Alt ... 8).
    const std::pair<const char*, const char*> cursorKeys[] = {
        {"kUP", "A"}, {"kDN", "B"}, {"kRIT", "C"}, {"kLFT", "D"}, {"kHOM", "H"}, {"kEND", "F"}};
    const std::pair<const char*, const char*> editKeys[] = {
        {"kIC", "2"}, {"kDC", "3"}, {"kPRV", "5"}, {"kNXT", "6"}};
    // For m = 3, kUP3 pairs with ESC [1;3A and kDC3 with ESC [3;3~; for m = 2 the name has no
    // digit, though the parameter is still 2.
    for (int m = 2; m <= 8; ++m) {
        const std::string suffix = m == 2 ? "" : std::to_string(m);
        const std::string param = ";" + std::to_string(m);
        for (const auto& [name, final] : cursorKeys)
            forms.emplace_back(name + suffix, "\x1b[1" + param + final);
        for (const auto& [name, number] : editKeys)
            forms.emplace_back(name + suffix, std::string("\x1b[") + number + param + "~");
    }
    return forms;
}

bool IsKeySequence(const std::string& bytes) {
    // A missing capability (empty) or a single byte is refused, as is anything that starts with
    // neither ESC nor a C1 control, so ordinary text cannot become a key sequence.
    if (bytes.size() < 2) return false;
    const auto first = static_cast<unsigned char>(bytes[0]);
    return first == 0x1B || (first >= 0x80 && first <= 0x9F);
}

}  // namespace

std::vector<KeySequence> TerminalKeySequences(
    const std::function<std::string(const std::string&)>& capability) {
    std::vector<KeySequence> table;
    for (const auto& [name, xterm] : XtermForms()) {
        std::string bytes = capability(name);
        // When two capabilities give the same bytes, the one earlier in XtermForms keeps them.
        if (!IsKeySequence(bytes) ||
            std::any_of(table.begin(), table.end(),
                        [&](const KeySequence& k) { return k.bytes == bytes; }))
            continue;
        std::vector<TimedByte> form;
        for (char c : xterm) form.push_back({static_cast<unsigned char>(c), 0});
        std::string key = DecodeKey(form, 0).key;
        if (!key.empty()) table.push_back({std::move(bytes), std::move(key)});
    }
    return table;
}

}  // namespace tw
