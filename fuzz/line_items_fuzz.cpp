// The text and number items of line entry on any typed line: a number is
// either a finite float, a redo or an overflow, and plain decimal, &H and &O
// numbers agree with the C library's correctly rounded strtof.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "console/line_items.h"
#include "fuzz_check.h"

namespace {

constexpr size_t EntryLength = 255;  // the longest line an entry takes

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string WithoutBlanks(std::string_view line) {
    std::string s;
    for (char c : line)
        if (!IsBlank(c)) s += c;
    return s;
}

// Octal digits as hexadecimal digits of the same value.
std::string OctalToHex(const std::string& octal) {
    std::string bits;
    for (char c : octal)
        for (int b = 2; b >= 0; --b) bits += ((c - '0') >> b & 1) ? '1' : '0';
    bits.insert(0, (4 - bits.size() % 4) % 4, '0');
    std::string hex;
    for (size_t i = 0; i < bits.size(); i += 4)
        hex += "0123456789ABCDEF"[std::stoi(bits.substr(i, 4), nullptr, 2)];
    return hex;
}

// What a number line gives when it is one of the plain forms strtof reads:
// Overflow where strtof gives infinity, otherwise the value.
std::optional<tw::NumberItem> Expected(std::string_view line) {
    static const std::regex decimal("([+-]?)([0-9]*\\.?[0-9]*)(?:[EeDd]([+-]?)([0-9]*))?[!#%&]?");
    static const std::regex radix("&([HhOo])([0-9A-Fa-f]+)[!#%&]?");
    const std::string s = WithoutBlanks(line);
    std::smatch m;
    std::string text;
    if (std::regex_match(s, m, decimal)) {
        if (m[2].str().find_first_of("0123456789") == std::string::npos) return std::nullopt;
        text = m[1].str() + m[2].str() + "e" + m[3].str() + (m[4].length() ? m[4].str() : "0");
    } else if (std::regex_match(s, m, radix)) {
        const bool octal = m[1] == "O" || m[1] == "o";
        if (octal && m[2].str().find_first_not_of("01234567") != std::string::npos)
            return std::nullopt;
        text = "0x" + (octal ? OctalToHex(m[2].str()) : m[2].str());
    } else {
        return std::nullopt;
    }
    errno = 0;
    float value = std::strtof(text.c_str(), nullptr);
    if (std::isinf(value)) return tw::NumberItem{tw::ItemResult::Overflow, 0};
    if (value == 0) value = 0;
    return tw::NumberItem{tw::ItemResult::Ok, value};
}

void CheckNumber(std::string_view line) {
    const tw::NumberItem item = tw::ParseNumberItem(line);
    if (item.result == tw::ItemResult::Ok) {
        FUZZ_REQUIRE(std::isfinite(item.value));
        FUZZ_REQUIRE(item.value != 0 || !std::signbit(item.value));
    }
    if (line.size() > EntryLength) return;
    if (line.find_first_not_of(" \t\n") == line.npos) {
        FUZZ_REQUIRE(item.result == tw::ItemResult::Ok && item.value == 0);
        return;
    }
    if (const auto expected = Expected(line)) {
        FUZZ_REQUIRE(item.result == expected->result);
        if (item.result == tw::ItemResult::Ok) FUZZ_REQUIRE(item.value == expected->value);
    }
}

void CheckText(std::string_view line) {
    const tw::TextItem item = tw::ParseTextItem(line);
    FUZZ_REQUIRE(item.result == tw::ItemResult::Ok || item.result == tw::ItemResult::Redo);
    if (item.result != tw::ItemResult::Ok) return;
    FUZZ_REQUIRE(line.find(item.text) != line.npos);
    // Any text without a double quote comes back unchanged from between quotes.
    if (item.text.find('"') == std::string::npos) {
        for (const std::string& quoted : {'"' + item.text + '"', " \t\"" + item.text + "\"  "}) {
            const tw::TextItem again = tw::ParseTextItem(quoted);
            FUZZ_REQUIRE(again.result == tw::ItemResult::Ok && again.text == item.text);
        }
    }
}

void CheckPlainText(std::string_view line) {
    if (line.find_first_of("\",") != line.npos) return;
    // Without quotes or commas the line is the text, less leading blanks and
    // trailing spaces.
    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    size_t last = line.size();
    while (last > first && line[last - 1] == ' ') --last;
    const tw::TextItem item = tw::ParseTextItem(line);
    FUZZ_REQUIRE(item.result == tw::ItemResult::Ok);
    FUZZ_REQUIRE(item.text == line.substr(first, last - first));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    CheckNumber(line);
    CheckText(line);
    CheckPlainText(line);
    return 0;
}
