// Reading one UTF-8 character a byte at a time, for typed keys and for host
// names alike, so that both refuse the same malformed and overlong forms.
#pragma once

#include <cstddef>

namespace tw {

class Utf8Sequence {
public:
    explicit constexpr Utf8Sequence(unsigned char lead)
        : length_(lead < 0x80                    ? 1
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0),
          value_(length_ <= 1 ? lead : lead & (0x7F >> length_)) {}

    // The bytes the lead announces, itself included: 0 where it starts no
    // character (a continuation byte, or one never used in UTF-8).
    constexpr size_t Length() const { return length_; }
    static constexpr bool Continues(unsigned char b) { return (b & 0xC0) == 0x80; }
    // Takes the next continuation byte.
    constexpr void Add(unsigned char next) {
        value_ = (value_ << 6) | (next & 0x3F);
        ++taken_;
    }
    // Whether all the announced bytes came.
    constexpr bool Complete() const { return taken_ >= length_; }
    // Whether they came and are the shortest form of their character.
    constexpr bool Valid() const {
        constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
        return length_ > 0 && Complete() && value_ >= Least[length_];
    }
    constexpr char32_t Value() const { return value_; }

private:
    size_t length_;
    char32_t value_;
    size_t taken_ = 1;
};

}  // namespace tw
