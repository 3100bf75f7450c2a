// The key decoder fed any terminal input, in groups of bytes that arrive
// 0 to 150 ms apart: every key it gives is one character or character 0 and
// a scan code, or a paste; waiting for the decoder's deadline takes every
// byte in the end; and taking keys
// as the bytes arrive gives the same keys as decoding them all afterwards,
// with the built-in decoding alone and with a terminal's own sequences.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/key_decoder.h"

namespace {

struct Group {
    tw::Seconds at;
    std::string bytes;
};

// Each group: a header byte (low four bits: tens of milliseconds since the
// group before; high four bits: the group's length less one), then its bytes.
std::vector<Group> Groups(std::string_view input) {
    std::vector<Group> groups;
    int milliseconds = 0;
    while (!input.empty()) {
        const unsigned char header = static_cast<unsigned char>(input[0]);
        input.remove_prefix(1);
        milliseconds += (header & 0x0F) * 10;
        const size_t length = std::min<size_t>((header >> 4) + 1, input.size());
        groups.push_back({1000.0 + milliseconds / 1000.0, std::string(input.substr(0, length))});
        input.remove_prefix(length);
    }
    return groups;
}

void CheckKey(const std::string& key) {
    if (tw::IsPaste(key)) {
        FUZZ_REQUIRE(key.size() <= 2 + tw::MaxPasteBytes);
    } else if (key.size() == 1) {
        FUZZ_REQUIRE(key[0] != '\0');
    } else {
        FUZZ_REQUIRE(key.size() == 2 && key[0] == '\0');
    }
}

// Takes every key that is complete at `now`.
void TakeKeys(tw::KeyDecoder& decoder, tw::Seconds now, std::vector<std::string>& keys) {
    for (std::string key = decoder.Next(now); !key.empty(); key = decoder.Next(now)) {
        CheckKey(key);
        keys.push_back(key);
    }
}

// Waiting for the decoder's deadline, as the terminal adapter does, takes
// every byte in the end: each wait settles the bytes or a paste they start.
void TakeTheRest(tw::KeyDecoder& decoder, std::vector<std::string>& keys, size_t bytes) {
    for (size_t waits = 0; !decoder.Empty(); ++waits) {
        FUZZ_REQUIRE(waits <= bytes);
        const tw::Seconds deadline = decoder.Deadline();
        FUZZ_REQUIRE(deadline >= 0);
        TakeKeys(decoder, deadline, keys);
    }
}

// As the terminal adapter does: feed what arrived, take what is complete,
// and look again just before the next bytes come. That gives the same keys
// as decoding all the bytes afterwards.
void LiveKeysAreLateKeys(const std::vector<Group>& groups,
                         const std::vector<tw::KeySequence>& terminalKeys) {
    tw::KeyDecoder live;
    live.SetTerminalKeys(terminalKeys);
    std::vector<std::string> liveKeys;
    for (size_t g = 0; g < groups.size(); ++g) {
        live.Feed(groups[g].bytes, groups[g].at);
        TakeKeys(live, groups[g].at, liveKeys);
        if (g + 1 < groups.size() && groups[g + 1].at > groups[g].at)
            TakeKeys(live, groups[g + 1].at - 1e-6, liveKeys);
    }
    size_t bytes = 0;
    for (const Group& group : groups) bytes += group.bytes.size();
    TakeTheRest(live, liveKeys, bytes);

    tw::KeyDecoder late;
    late.SetTerminalKeys(terminalKeys);
    for (const Group& group : groups) late.Feed(group.bytes, group.at);
    std::vector<std::string> lateKeys;
    TakeTheRest(late, lateKeys, bytes);
    FUZZ_REQUIRE(liveKeys == lateKeys);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<Group> groups =
        Groups(std::string_view(reinterpret_cast<const char*>(data), size));

    // The built-in decoding alone, and with a terminal's own sequences: some
    // of rxvt's, one the prefix of another, one that is no escape sequence.
    static const std::vector<tw::KeySequence> rxvtKeys = {{"\x1bOd", {'\0', 's'}},
                                                          {"\x1b[3$", {'\0', 'S'}},
                                                          {"\x1b[3^", {'\0', '\x93'}},
                                                          {"\x1b[7$", {'\0', 'G'}},
                                                          {"\x1b[7$x", {'\0', 'O'}},
                                                          {"\x9b"
                                                           "A",
                                                           {'\0', 'H'}}};
    LiveKeysAreLateKeys(groups, {});
    LiveKeysAreLateKeys(groups, rxvtKeys);

    return 0;
}
