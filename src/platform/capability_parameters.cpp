#include "platform/capability_parameters.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace tw {
namespace {

// As the terminfo library: a capability is a C string, the stack holds 20
// numbers (popping an empty one gives 0), a width or precision over 10000
// drops the flags of its conversion.
constexpr std::size_t StackSize = 20;
constexpr int MaxWidth = 10000;

char At(std::string_view s, std::size_t i) { return i < s.size() ? s[i] : '\0'; }

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// Sums and products wrap around in 32 bits, as the terminal's own
// arithmetic would, instead of overflowing.
int Wrap(std::int64_t v) { return static_cast<int>(static_cast<std::uint32_t>(v)); }

// Reads the flags, width and precision after a % from `i` into `format`
// (a printf format without its conversion letter) and returns where the
// letter of the operation stands. A ':' lets '-' be a flag; without it
// "%-" is the subtraction.
std::size_t ParseFormat(std::string_view s, std::size_t i, std::string& format) {
    format = "%";
    bool allowMinus = false, dot = false, bad = false;
    int value = 0;
    for (;; ++i) {
        const char c = At(s, i);
        if (c == ':') {
            allowMinus = true;
        } else if (c == '#' || c == ' ' || (c == '-' && allowMinus)) {
            format.push_back(c);
        } else if (c == '.') {
            bad = bad || dot;
            dot = true;
            value = 0;
            format.push_back(c);
        } else if (IsDecimalDigit(c)) {
            if (value <= MaxWidth) value = value * 10 + (c - '0');
            bad = bad || value > MaxWidth;
            format.push_back(c);
        } else {
            break;
        }
    }
    if (bad) format = "%";
    return i;
}

// One conversion of printf with a format ParseFormat made, which holds only
// flags, digits and a point before the letter.
template <typename T>
std::string Printed(const std::string& format, char letter, T value) {
    const std::string f = format + letter;
    const int n = std::snprintf(nullptr, 0, f.c_str(), value);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), value);
    out.pop_back();
    return out;
}

// Where the operation after a skipped branch goes on: after the %e or %;
// that ends it at the same depth (`toElse`: a %e counts), or at the end.
std::size_t SkipBranch(std::string_view s, std::size_t i, bool toElse) {
    int level = 0;
    for (; i < s.size(); ++i) {
        if (s[i] != '%') continue;
        const char c = At(s, ++i);
        if (c == '?') {
            ++level;
        } else if (c == ';') {
            if (level == 0) return i;
            --level;
        } else if (c == 'e' && toElse && level == 0) {
            return i;
        }
    }
    return i;
}

class Stack {
public:
    void Push(int v) {
        if (size_ < StackSize) values_[size_++] = v;
    }
    int Pop() { return size_ > 0 ? values_[--size_] : 0; }

private:
    std::array<int, StackSize> values_{};
    std::size_t size_ = 0;
};

}  // namespace

bool TakesOnlyNumbers(const std::string& cap) {
    const std::string_view s(cap.c_str());
    std::string format;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') continue;
        i = ParseFormat(s, i + 1, format);
        switch (At(s, i)) {
            case 's':
            case 'l': return false;
            case 'p':
            case 'P':
            case 'g': ++i; break;
            case '\'': i += 2; break;
            case '{':
                while (IsDecimalDigit(At(s, ++i))) {
                }
                break;
        }
    }
    return true;
}

std::optional<std::string> ExpandCapability(const std::string& cap, int first, int second) {
    const std::string_view s(cap.c_str());
    std::array<int, 9> param{first, second};
    std::array<int, 26> dynamicVars{}, staticVars{};
    Stack stack;
    std::string out, format;
    auto binary = [&](auto op) {
        const std::int64_t y = stack.Pop(), x = stack.Pop();
        stack.Push(Wrap(op(x, y)));
    };
    for (std::size_t i = 0; i < s.size() && out.size() < MaxExpansion; ++i) {
        if (s[i] != '%') {
            out.push_back(s[i]);
            continue;
        }
        i = ParseFormat(s, i + 1, format);
        const char op = At(s, i);
        switch (op) {
            case '%': out.push_back('%'); break;
            case 'd': out += Printed(format, op, stack.Pop()); break;
            case 'o':
            case 'x':
            case 'X': out += Printed(format, op, static_cast<unsigned>(stack.Pop())); break;
            case 'c': {
                const int c = stack.Pop();
                out.push_back(c == 0 ? '\x80' : static_cast<char>(c));  // a NUL would end the text
                break;
            }
            case 's':
            case 'l': return std::nullopt;
            case 'p': {
                const char n = At(s, ++i);
                if (n >= '1' && n <= '9') stack.Push(param[static_cast<std::size_t>(n - '1')]);
                break;
            }
            case 'P':
            case 'g': {
                const char v = At(s, ++i);
                int* var = v >= 'A' && v <= 'Z'   ? &staticVars[static_cast<std::size_t>(v - 'A')]
                           : v >= 'a' && v <= 'z' ? &dynamicVars[static_cast<std::size_t>(v - 'a')]
                                                  : nullptr;
                if (op == 'P') {
                    const int value = stack.Pop();
                    if (var) *var = value;
                } else if (var) {
                    stack.Push(*var);
                }
                break;
            }
            case '\'':
                stack.Push(static_cast<unsigned char>(At(s, ++i)));
                ++i;  // the closing quote
                break;
            case '{': {
                int number = 0;
                while (IsDecimalDigit(At(s, ++i)))
                    number = Wrap(std::int64_t{number} * 10 + (s[i] - '0'));
                stack.Push(number);  // i is on the closing brace
                break;
            }
            case '+': binary([](std::int64_t x, std::int64_t y) { return x + y; }); break;
            case '-': binary([](std::int64_t x, std::int64_t y) { return x - y; }); break;
            case '*': binary([](std::int64_t x, std::int64_t y) { return x * y; }); break;
            case '/': binary([](std::int64_t x, std::int64_t y) { return y ? x / y : 0; }); break;
            case 'm': binary([](std::int64_t x, std::int64_t y) { return y ? x % y : 0; }); break;
            case '&': binary([](std::int64_t x, std::int64_t y) { return x & y; }); break;
            case '|': binary([](std::int64_t x, std::int64_t y) { return x | y; }); break;
            case '^': binary([](std::int64_t x, std::int64_t y) { return x ^ y; }); break;
            case '=': binary([](std::int64_t x, std::int64_t y) { return x == y; }); break;
            case '<': binary([](std::int64_t x, std::int64_t y) { return x < y; }); break;
            case '>': binary([](std::int64_t x, std::int64_t y) { return x > y; }); break;
            case 'A': binary([](std::int64_t x, std::int64_t y) { return x && y; }); break;
            case 'O': binary([](std::int64_t x, std::int64_t y) { return x || y; }); break;
            case '!': stack.Push(!stack.Pop()); break;
            case '~': stack.Push(~stack.Pop()); break;
            case 'i':
                param[0] = Wrap(std::int64_t{param[0]} + 1);
                param[1] = Wrap(std::int64_t{param[1]} + 1);
                break;
            case 't':
                if (!stack.Pop()) i = SkipBranch(s, i + 1, true);
                break;
            case 'e': i = SkipBranch(s, i + 1, false); break;
        }
    }
    if (out.size() > MaxExpansion) out.resize(MaxExpansion);
    return out;
}

}  // namespace tw
