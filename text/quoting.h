#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fractions::detail {

// Texts that come from outside, shown back in a message.

// The UTF-8 character at the front of the bytes: its length and code point;
// the length 0 where the bytes there form none (only the shortest form of a
// code point up to U+10FFFF that is no surrogate is one).
struct utf8character {
    std::size_t length;
    std::uint32_t code;
};
utf8character readutf8(const char *bytes, std::size_t size);

// A text for a message: control characters (C0, DEL and C1, whether as
// UTF-8 or as bytes) and bytes that form no UTF-8 character shown as \xNN,
// byte by byte, so that no text can send sequences to the terminal, and
// the bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E,
// U+2066 to U+2069) as \uNNNN, so that none can reorder the line it stands
// in; a text of more than longest characters cut there, with an ellipsis.
std::string showntext(std::string_view text, std::size_t longest);
// The same between double quotes, cut after longestquoted characters, with
// the quote and the backslash escaped.
constexpr std::size_t longestquoted = 60;
std::string quotedtext(std::string_view text);

}  // namespace fractions::detail
