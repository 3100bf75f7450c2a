#include "datafile/file_name_rules.h"

#include <algorithm>

namespace tw {
namespace {

constexpr size_t MaxPathLength = 40;

bool IsDriveLetter(char c) { return c >= 'A' && c <= 'Z'; }

}  // namespace

std::optional<std::string> NormalizeDataPath(const std::string& typed, const std::string& current) {
    std::string t = typed;
    std::replace(t.begin(), t.end(), '/', '\\');  // DOS takes either separator
    if (t.empty()) return std::nullopt;

    if (t[0] == '\\') {
        // A path from the root stays on the drive of the path in force.
        t = current.substr(0, 2) + t;
    } else if (IsDriveLetter(t[0])) {
        // Whatever stands between the drive letter and its colon is a typo.
        const size_t colon = t.find(':', 1);
        if (colon == std::string::npos) return std::nullopt;
        std::string rest = t.substr(colon + 1);
        if (rest.empty() || rest[0] != '\\') rest.insert(rest.begin(), '\\');
        t = t.substr(0, 1) + ":" + rest;
    } else {
        return std::nullopt;
    }
    if (t.size() > MaxPathLength) t.resize(MaxPathLength);
    return t;
}

std::string NormalizeDataFileName(const std::string& typed, int baseLength, FileNameCarry& carry) {
    // Base: the first `baseLength` positions up to a dot, blanks dropped. A
    // position past the end counts as a character of its own, so only a text
    // that has nothing but blanks before a dot keeps the carried base.
    const size_t n = static_cast<size_t>(std::max(baseLength, 0));
    bool started = false;
    std::string base;
    for (size_t i = 0; i < n; ++i) {
        const bool past = i >= typed.size();
        if (!past && typed[i] == '.') break;
        if (!past && typed[i] == ' ') continue;
        started = true;
        if (!past) base.push_back(typed[i]);
    }
    if (started) carry.base = base;

    // Extension: up to three characters after the last dot, or after the
    // last blank when there is a base.
    for (size_t i = 0; i < typed.size(); ++i) {
        if (typed[i] == '.' || (typed[i] == ' ' && !carry.base.empty()))
            carry.extension = typed.substr(i + 1, 3);
    }
    return carry.base + "." + carry.extension;
}

}  // namespace tw
