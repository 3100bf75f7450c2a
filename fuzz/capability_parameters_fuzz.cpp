// Filling in the parameters of any capability string, as a hostile terminal
// description could hold it, with any two numbers: no fault, a bounded
// result, the same result every time; a string the program takes as using
// numbers only never reaches a string operation; and text without a %
// comes out as it stands.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "platform/capability_parameters.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first eight bytes are the two numbers, the rest the capability.
    int numbers[2] = {0, 0};
    const size_t head = size < sizeof numbers ? size : sizeof numbers;
    std::memcpy(numbers, data, head);
    const std::string cap(reinterpret_cast<const char*>(data) + head, size - head);

    const std::optional<std::string> expanded = tw::ExpandCapability(cap, numbers[0], numbers[1]);
    if (tw::TakesOnlyNumbers(cap)) FUZZ_REQUIRE(expanded.has_value());
    if (!expanded) return 0;
    FUZZ_REQUIRE(expanded->size() <= tw::MaxExpansion);
    FUZZ_REQUIRE(tw::ExpandCapability(cap, numbers[0], numbers[1]) == expanded);
    const std::string text = cap.substr(0, cap.find('\0'));
    if (text.find('%') == std::string::npos)
        FUZZ_REQUIRE(*expanded == text.substr(0, tw::MaxExpansion));
    return 0;
}
