// NormalizeDataPath and NormalizeDataFileName on any typed texts, entered one
// after another as in one run of the edit menu (or of the create screen):
// they end, a path is at most 40 characters and starts with a drive, and a
// file name is at most a base of 9 (or 8) characters, a dot and 3 more.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "datafile/file_name_rules.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first byte picks the screen; the rest is a run of entries, one per
    // line, each typed at the path entry and at the file-name entry.
    const int baseLength = input[0] & 1 ? 9 : 8;
    input.remove_prefix(1);
    std::string path = "C:\\ONDIX";

    tw::FileNameCarry carry;
    while (!input.empty()) {
        const size_t end = input.find('\n');
        const std::string typed = tw::UpperCase(std::string(input.substr(0, end)));
        input.remove_prefix(end == input.npos ? input.size() : end + 1);
        if (typed.empty()) continue;  // an empty entry changes nothing

        if (const auto newPath = tw::NormalizeDataPath(typed, path)) {
            FUZZ_REQUIRE(newPath->size() <= 40);
            FUZZ_REQUIRE(newPath->size() >= 3);
            FUZZ_REQUIRE((*newPath)[0] >= 'A' && (*newPath)[0] <= 'Z');
            FUZZ_REQUIRE(newPath->compare(1, 2, ":\\") == 0);
            path = *newPath;
        }

        const std::string name = tw::NormalizeDataFileName(typed, baseLength, carry);
        const size_t dot = name.find('.');
        FUZZ_REQUIRE(dot != std::string::npos);
        FUZZ_REQUIRE(dot <= static_cast<size_t>(baseLength));
        FUZZ_REQUIRE(name.size() - dot - 1 <= 3);
        FUZZ_REQUIRE(name.size() <= 13);
        FUZZ_REQUIRE(name == carry.base + "." + carry.extension);
    }
    return 0;
}
