#include "console/line_items.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tw {
namespace {

// Reads a line left to right; blanks are spaces, tabs and line feeds.
struct Scanner {
    std::string_view line;
    size_t at = 0;

    bool AtEnd() const { return at >= line.size(); }
    char Peek() const { return AtEnd() ? '\0' : line[at]; }
    void SkipBlanks() {
        while (!AtEnd() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\n')) ++at;
    }
    bool Take(char c) {
        if (AtEnd() || line[at] != c) return false;
        ++at;
        return true;
    }
    bool TakeEither(char a, char b) { return Take(a) || Take(b); }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digit value of `c` in base 8 or 16, or -1.
int RadixDigit(char c, int base) {
    int d = -1;
    if (IsDigit(c))
        d = c - '0';
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    return d < base ? d : -1;
}

// &H or &O and its digits, the scanner standing on the '&'.
NumberItem ReadRadixNumber(Scanner& s) {
    s.Take('&');
    s.SkipBlanks();
    int base = 0;
    if (s.TakeEither('H', 'h'))
        base = 16;
    else if (s.TakeEither('O', 'o'))
        base = 8;
    else
        return {ItemResult::Redo, 0};

    // 128 bits hold every value below 2^128; anything larger cannot be a
    // 32-bit float anyway.
    __extension__ typedef unsigned __int128 Wide;
    const Wide most = ~Wide{0};
    Wide value = 0;
    bool anyDigit = false, tooLarge = false;
    for (;;) {
        s.SkipBlanks();
        const int d = RadixDigit(s.Peek(), base);
        if (d < 0) break;
        ++s.at;
        anyDigit = true;
        if (value > (most - static_cast<Wide>(d)) / static_cast<Wide>(base))
            tooLarge = true;
        else
            value = value * static_cast<Wide>(base) + static_cast<Wide>(d);
    }
    if (!anyDigit) return {ItemResult::Redo, 0};
    const float rounded = static_cast<float>(value);  // to the nearest float
    if (tooLarge || std::isinf(rounded)) return {ItemResult::Overflow, 0};
    return {ItemResult::Ok, rounded};
}

// Sign, digits with a point, E or D exponent; blanks between them ignored.
NumberItem ReadDecimalNumber(Scanner& s) {
    bool negative = false;
    if (s.Take('-'))
        negative = true;
    else
        s.Take('+');

    std::string digits;
    int beforePoint = -1;
    for (;;) {
        s.SkipBlanks();
        const char c = s.Peek();
        if (IsDigit(c)) {
            digits.push_back(c);
            ++s.at;
        } else if (c == '.' && beforePoint < 0) {
            beforePoint = static_cast<int>(digits.size());
            ++s.at;
        } else {
            break;
        }
    }
    if (digits.empty()) return {ItemResult::Redo, 0};
    if (beforePoint < 0) beforePoint = static_cast<int>(digits.size());

    int exponent = 0;
    s.SkipBlanks();
    if (s.TakeEither('E', 'e') || s.TakeEither('D', 'd')) {
        s.SkipBlanks();
        bool negativeExponent = false;
        if (s.Take('-'))
            negativeExponent = true;
        else
            s.Take('+');
        constexpr int cap = 100000;  // far beyond any float; keeps the sum small
        for (;;) {
            s.SkipBlanks();
            if (!IsDigit(s.Peek())) break;
            exponent = std::min(cap, exponent * 10 + (s.Peek() - '0'));
            ++s.at;
        }
        if (negativeExponent) exponent = -exponent;
    }

    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return {ItemResult::Ok, 0};
    // The value is 0.d1d2... times 10^order.
    const int order = beforePoint - static_cast<int>(first) + exponent;
    if (order > 40) return {ItemResult::Overflow, 0};
    if (order < -50) return {ItemResult::Ok, 0};

    const std::string significant = digits.substr(first);
    const std::string text =
        significant + "e" +
        std::to_string(beforePoint - static_cast<int>(digits.size()) + exponent);
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        if (order > 0) return {ItemResult::Overflow, 0};
        value = 0;  // too small for a float: it is zero
    }
    return {ItemResult::Ok, negative ? -value : value};
}

}  // namespace

TextItem ParseTextItem(std::string_view line) {
    Scanner s{line};
    s.SkipBlanks();
    if (s.Take('"')) {
        const size_t close = line.find('"', s.at);
        if (close == std::string_view::npos)
            return {ItemResult::Ok, std::string(line.substr(s.at))};
        TextItem item{ItemResult::Ok, std::string(line.substr(s.at, close - s.at))};
        s.at = close + 1;
        s.SkipBlanks();
        if (!s.AtEnd()) item.result = ItemResult::Redo;
        return item;
    }
    const size_t comma = line.find(',', s.at);
    std::string_view text =
        line.substr(s.at, comma == std::string_view::npos ? line.npos : comma - s.at);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return {comma == std::string_view::npos ? ItemResult::Ok : ItemResult::Redo, std::string(text)};
}

NumberItem ParseNumberItem(std::string_view line) {
    Scanner s{line};
    s.SkipBlanks();
    if (s.AtEnd()) return {ItemResult::Ok, 0};
    NumberItem item = s.Peek() == '&' ? ReadRadixNumber(s) : ReadDecimalNumber(s);
    if (item.result == ItemResult::Redo) return item;
    s.SkipBlanks();
    if (s.Peek() == '!' || s.Peek() == '#' || s.Peek() == '%' || s.Peek() == '&') ++s.at;
    s.SkipBlanks();
    // Only a line that holds nothing else can overflow; anything more is a redo.
    if (!s.AtEnd()) return {ItemResult::Redo, 0};
    if (item.value == 0) item.value = 0;  // no negative zero
    return item;
}

}  // namespace tw
