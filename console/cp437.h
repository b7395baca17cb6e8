#pragma once
#include <cstddef>
#include <string>

// The glyph of every code-page-437 byte as a Unicode code point, the
// graphic forms of 0x01-0x1F and 0x7F included; 0x00 shows as a blank.
extern const char32_t cp437[256];

// Appends the UTF-8 form of the glyph of one code-page-437 byte.
void appendutf8(std::string &text, unsigned char byte);

// The UTF-8 form of a run of code-page-437 bytes.
std::string cp437toutf8(const char *bytes, std::size_t length);
