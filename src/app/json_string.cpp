/*
 * Escapes text byte by byte for use between the quotes of a JSON string.
 */
#include "app/json_string.h"

namespace tw {

std::string JsonEscaped(std::string_view text) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string json;
    json.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': json += "\\\""; break;
            case '\\': json += "\\\\"; break;
            case '\b': json += "\\b"; break;
            case '\t': json += "\\t"; break;
            case '\n': json += "\\n"; break;
            case '\f': json += "\\f"; break;
            case '\r': json += "\\r"; break;
            default:
                if (byte < 0x20) {
                    json += "\\u00";
                    json += Hex[byte >> 4];
                    json += Hex[byte & 0xF];
                } else {
                    json += c;
                }
        }
    }
    return json;
}

}  // namespace tw
