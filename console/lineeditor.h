#pragma once
#include <cstddef>
#include <string>

// The answer line typed at a question, edited as a terminal's line
// discipline edits a line (with the erase, kill, word-erase and end-of-file
// characters of its settings), for a back end that reads the keys itself
// and draws the line, so that the screen shows what will be read. No system
// calls: the back end hands in the bytes and draws what shown gives.
namespace lineeditor {

// A character of 0 is none (the terminal's setting for a disabled one).
struct editingkeys {
    char erase = 0x7F;
    char kill = 0x15;       // Ctrl+U
    char worderase = 0x17;  // Ctrl+W
    char endoffile = 0x04;  // Ctrl+D
};

enum class step { typing, entered, ended };

// Takes one byte typed into the line. entered: the line is complete and
// moved into done, with its line end (none where the end-of-file character
// ended it); ended: the end-of-file character on an empty line, the end of
// the input.
step feed(std::string &line, const editingkeys &keys, char byte, std::string &done);

// What a row of width cells shows of the line: as much of its end as fits,
// a control character as ^ and a letter, a C1 control or a byte of no UTF-8
// character as ?, any other character in one cell.
std::string shown(const std::string &line, std::size_t width);

}  // namespace lineeditor
