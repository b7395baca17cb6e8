#include "lineeditor.h"

#include <vector>

#include "text/quoting.h"

namespace lineeditor {
namespace {

bool iskey(char byte, char key) { return key != 0 && byte == key; }

bool isblank(char byte) { return byte == ' ' || byte == '\t'; }

// The bytes of the last character of the line: a whole UTF-8 character, or
// else its last byte.
std::size_t lastlength(const std::string &line) {
    for (std::size_t length = 2; length <= 4 && length <= line.size(); ++length)
        if (fractions::detail::readutf8(line.data() + line.size() - length, length).length == length) return length;
    return line.empty() ? 0 : 1;
}

void erasecharacter(std::string &line) { line.erase(line.size() - lastlength(line)); }

void eraseword(std::string &line) {
    while (!line.empty() && isblank(line.back())) line.pop_back();
    while (!line.empty() && !isblank(line.back())) erasecharacter(line);
}

}  // namespace

step feed(std::string &line, const editingkeys &keys, char byte, std::string &done) {
    if (byte == '\n' || (iskey(byte, keys.endoffile) && !line.empty())) {
        if (byte == '\n') line += byte;
        done = std::move(line);
        line.clear();
        return step::entered;
    }
    if (iskey(byte, keys.endoffile)) return step::ended;
    if (iskey(byte, keys.erase)) {
        erasecharacter(line);
    } else if (iskey(byte, keys.kill)) {
        line.clear();
    } else if (iskey(byte, keys.worderase)) {
        eraseword(line);
    } else {
        line += byte;
    }
    return step::typing;
}

std::string shown(const std::string &line, std::size_t width) {
    struct cell {
        std::string text;
        std::size_t width;
    };
    std::vector<cell> cells;
    for (std::size_t at = 0; at < line.size();) {
        const fractions::detail::utf8character c = fractions::detail::readutf8(line.data() + at, line.size() - at);
        const auto byte = static_cast<unsigned char>(line[at]);
        if (byte < 0x20 || byte == 0x7F) {
            cells.push_back({{'^', static_cast<char>(byte ^ 0x40)}, 2});
        } else if (c.length == 0 || (c.code >= 0x80 && c.code <= 0x9F)) {
            cells.push_back({"?", 1});
        } else {
            cells.push_back({line.substr(at, c.length), 1});
        }
        at += c.length == 0 ? 1 : c.length;
    }
    std::size_t first = cells.size(), used = 0;
    while (first > 0 && used + cells[first - 1].width <= width) used += cells[--first].width;
    std::string text;
    for (std::size_t i = first; i < cells.size(); ++i) text += cells[i].text;
    return text;
}

}  // namespace lineeditor
