#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keyparser.h"
#include "uifixture.h"

namespace {

constexpr std::uint64_t second = 1000000000;
constexpr std::uint64_t frame = second / 60;
constexpr int frames = 30;

struct bytescase {
    const char *name;
    bool queried;                     // our protocol query went out at time 0
    std::uint64_t readat;             // when the bytes are read
    std::vector<std::string> reads;   // the bytes of each read, in order
    int downpages;                    // Down actions in the 30 frames from then
    bool interrupt, quit;
};

// What the terminal's bytes do to the Down key and its auto-repeat: the held
// state the parser gives is polled once per frame as the key loop does.
TEST(KeyParser, BytesFromTheTerminalAsKeyActions) {
    const bytescase cases[] = {
        {"Down", false, 0, {"\x1b[B"}, 1, false, false},
        {"Down, application mode", false, 0, {"\x1bOB"}, 1, false, false},
        {"Down, cut between two reads", false, 0, {"\x1b[", "B"}, 1, false, false},
        {"Down with a modifier", false, 0, {"\x1b[1;2B"}, 1, false, false},
        {"Up is no Down", false, 0, {"\x1b[A"}, 0, false, false},
        {"protocol reply to our query: held to its release", true, 0, {"\x1b[?0u\x1b[?62c\x1b[B"}, 23, false, false},
        {"press and release between two polls", true, 0, {"\x1b[?0u\x1b[?62c\x1b[B\x1b[1;1:3B"}, 0, false, false},
        {"Esc [ ? u with no query, then Down", false, 0, {"\x1b[?u", "\x1b[B"}, 1, false, false},
        {"Esc [ ? u after the device attributes", true, 0, {"\x1b[?62c\x1b[?u\x1b[B"}, 1, false, false},
        {"Esc [ ? u after the query's window", true, 2 * second, {"\x1b[?u\x1b[B"}, 1, false, false},
        {"Esc [ then Down", false, 0, {"\x1b[", "\x1b[B"}, 1, false, false},
        {"Esc [ 1 ; then Down", false, 0, {"\x1b[1;\x1b[B"}, 1, false, false},
        {"Esc O then Down", false, 0, {"\x1bO\x1b[B"}, 1, false, false},
        {"Esc then Down", false, 0, {"\x1b", "\x1b[B"}, 1, false, false},
        {"Ctrl+C from the protocol", false, 0, {"\x1b[99;5u"}, 0, true, false},
        {"Ctrl+C released", false, 0, {"\x1b[99;5:3u"}, 0, false, false},
        {"Ctrl+\\ from the protocol", false, 0, {"\x1b[92;5u"}, 0, false, true},
        {"C without Ctrl", false, 0, {"\x1b[99u"}, 0, false, false},
    };
    for (const bytescase &c : cases) {
        SCOPED_TRACE(c.name);
        startfresh();
        keyparser::keyboard k;
        if (c.queried) keyparser::queried(k, 0);
        keyparser::requests asked;
        for (const std::string &bytes : c.reads) {
            const keyparser::requests r = keyparser::feed(k, bytes.data(), bytes.size(), c.readat);
            asked.interrupt = asked.interrupt || r.interrupt;
            asked.quit = asked.quit || r.quit;
        }
        int pages = 0;
        keyrepeatstate repeat;
        for (int f = 0; f < frames; ++f) {
            memory.keyscript[vkdown].push_back(keyparser::held(k, keyparser::downkey, c.readat + f * frame));
            pages += pollkey(repeat, downslot, vkdown) ? 1 : 0;
        }
        EXPECT_EQ(pages, c.downpages);
        EXPECT_EQ(asked.interrupt, c.interrupt);
        EXPECT_EQ(asked.quit, c.quit);
    }
}

}  // namespace
