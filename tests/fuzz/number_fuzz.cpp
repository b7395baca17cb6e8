// Feeds arbitrary texts to the number reader: no crash, a finite double
// for every accepted text, a column and a reason for every rejected one, a
// message line with no control character and no bidirectional control, and
// for every text the old decimal reading takes whole, the very double it
// gives.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "number/numberreader.h"
#include "number/oldreading.h"

using namespace fractions::detail;

namespace {

void require(bool condition, const char *what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}


std::size_t characters(const std::string &text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const numberread r = readnumber(text);
    if (r.accepted) {
        require(std::isfinite(r.value), "an accepted text gives a finite double");
        require(r.reason.empty(), "no reason when accepted");
    } else {
        require(!r.reason.empty(), "a reason when rejected");
        require(r.column >= 1 && r.column <= characters(text) + 1, "the column lies within the text");
        const std::string line = numbermessage(text, r);
        for (const char c : line) {
            const auto byte = static_cast<unsigned char>(c);
            require(byte >= 0x20 && byte != 0x7F, "no control byte in the message");
        }
        for (const char *bidi : {"\xD8\x9C", "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA", "\xE2\x80\xAB", "\xE2\x80\xAC",
                                 "\xE2\x80\xAD", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9"}) {
            require(line.find(bidi) == std::string::npos, "no bidirectional control in the message");
        }
        require(line.size() < 400, "the message is one short line");
    }
    const std::optional<double> old = oldreading(text);
    if (old) {
        require(r.accepted, "what the old reading takes is taken");
        require(std::memcmp(&r.value, &*old, sizeof r.value) == 0, "the same double as the old reading");
    }
    return 0;
}
