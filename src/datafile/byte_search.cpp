#include "datafile/byte_search.h"

#include <cstdint>
#include <cstring>

namespace tw {

namespace {

// A long text is searched a stretch at a time that stays in the cache, so
// that each byte comes from memory once however many bytes are looked for.
constexpr std::size_t Stretch = std::size_t{64} * 1024;

}  // namespace

std::size_t FirstOf(std::string_view text, std::string_view bytes) {
    for (std::size_t start = 0; start < text.size(); start += Stretch) {
        const std::string_view stretch = text.substr(start, Stretch);
        // Each later search stops where an earlier one found its byte.
        std::size_t first = stretch.size();
        for (const char b : bytes) {
            const void* at = std::memchr(stretch.data(), b, first);
            if (at) first = static_cast<std::size_t>(static_cast<const char*>(at) - stretch.data());
        }
        if (first < stretch.size()) return start + first;
    }
    return text.size();
}

std::size_t LeadingNuls(std::string_view text) {
    // 32 bytes at a time while they are all NUL, then byte by byte.
    std::size_t n = 0;
    for (std::uint64_t words[4]; text.size() - n >= sizeof words; n += sizeof words) {
        std::memcpy(words, text.data() + n, sizeof words);
        if ((words[0] | words[1] | words[2] | words[3]) != 0) break;
    }
    while (n < text.size() && text[n] == '\0') ++n;
    return n;
}

}  // namespace tw
