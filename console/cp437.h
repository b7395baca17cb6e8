#pragma once
#include <string>

// Appends the UTF-8 form of the glyph of one code-page-437 byte: the
// graphic forms of 0x01-0x1F and 0x7F included, 0x00 shown as a blank.
void appendutf8(std::string &text, unsigned char byte);
