#include "datafile/byte_search.h"

#include <cstdint>
#include <cstring>

namespace tw {

std::size_t FirstOf(std::string_view text, std::string_view bytes) {
    // Each later search stops where an earlier one found its byte.
    std::size_t first = text.size();
    for (const char b : bytes) {
        const void* at = std::memchr(text.data(), b, first);
        if (at) first = static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
    }
    return first;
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
