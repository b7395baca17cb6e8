#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

// Appends the UTF-8 form of the glyph of one code-page-437 byte: the
// graphic forms of 0x01-0x1F and 0x7F included, 0x00 shown as a blank.
void appendutf8(std::string &text, unsigned char byte);

// The UTF-8 character at the front of the bytes: its length and code point;
// the length 0 where the bytes there form none (only the shortest form of a
// code point up to U+10FFFF that is no surrogate is one).
struct utf8character {
    std::size_t length;
    std::uint32_t code;
};
utf8character readutf8(const char *bytes, std::size_t size);
