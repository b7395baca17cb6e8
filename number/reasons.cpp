/*
 * Builds the phrases a rejected number reports: an unknown name quoted and cut, a call for
 * parentheses, a hint for a character often typed in place of an operator or point, and a byte
 * offset turned into a character column.
 */
#include "reasons.h"

namespace fractions::detail {

namespace {

constexpr std::size_t longestname = 20;

struct hint {
    std::string_view bytes;
    const char *reason;
};

const hint hints[] = {
    {"\xC3\x97", "write * for a product"},      // ×
    {"\xC2\xB7", "write * for a product"},      // ·
    {"\xC3\xB7", "write / for a division"},     // ÷
    {"\xE2\x88\x92", "write - for a minus"},    // −
    {",", "write . for the decimal point"},
};

}  // namespace

std::string reasons::unknownname(std::string_view name) {
    // A name over 20 bytes keeps its first 17, then "...": 25 bytes show as 17.
    const bool cut = name.size() > longestname;
    return "unknown name \"" + std::string(name.substr(0, cut ? longestname - 3 : name.size())) +
           (cut ? "...\"" : "\"");
}

std::string reasons::needsparentheses(std::string_view function) {
    return "write " + std::string(function) + "(...) with parentheses";
}

std::string reasons::unexpected(std::string_view text, std::size_t at) {
    for (const hint &h : hints) {
        // substr stops at the text's end, so a shorter tail never matches.
        if (text.substr(at, h.bytes.size()) == h.bytes) return h.reason;
    }
    return "unexpected character";
}

std::size_t columnof(std::string_view text, std::size_t offset) {
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        // Continuation bytes (10xxxxxx) add no column.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    }
    return column;
}

}  // namespace fractions::detail
