#include "quoting.h"

#include <algorithm>
#include <cstdio>

namespace fractions::detail {

namespace {

constexpr char ellipsis[] = "...";

// C0, DEL and C1: what a terminal may take for the start of a sequence.
bool iscontrol(std::uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// Unicode's bidirectional controls (its Bidi_Control property): marks,
// embeddings, overrides and isolates, by which a terminal that orders text
// by direction would let a text hide or reverse the message around it.
bool isbidicontrol(std::uint32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

std::string shown(std::string_view text, std::size_t longest, bool quoting) {
    std::string result;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        if (characters == longest) return result + ellipsis;
        const utf8character c = readutf8(text.data() + at, text.size() - at);
        const std::size_t length = std::max<std::size_t>(c.length, 1);
        if (c.length == 0 || iscontrol(c.code)) {
            for (std::size_t i = 0; i < length; ++i) {
                char escape[5];
                std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[at + i]));
                result += escape;
            }
        } else if (isbidicontrol(c.code)) {
            // Room for any code the compiler may see, though a control is four digits.
            char escape[sizeof "\\uFFFFFFFF"];
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c.code));
            result += escape;
        } else {
            if (quoting && (c.code == '"' || c.code == '\\')) result += '\\';
            result.append(text.substr(at, length));
        }
        at += length;
    }
    return result;
}

}  // namespace

utf8character readutf8(const char *bytes, std::size_t size) {
    const auto byte = [bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (size == 0) return {0, 0};
    const unsigned char lead = byte(0);
    if (lead < 0x80) return {1, lead};
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || size < length) return {0, 0};
    std::uint32_t code = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return {0, 0};
        code = code << 6 | (byte(i) & 0x3F);
    }
    constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
    return {length, code};
}

std::string showntext(std::string_view text, std::size_t longest) { return shown(text, longest, false); }

std::string quotedtext(std::string_view text) { return '"' + shown(text, longestquoted, true) + '"'; }

}  // namespace fractions::detail
