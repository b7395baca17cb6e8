#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/deadlinewait.h"
#include "uifixture.h"

namespace {

TEST(FramePacing, TicksPerFrameFromTheCounterFrequency) {
    const struct {
        std::uint64_t frequency, frameint;
    } cases[] = {{10000000, 166667}, {2343750, 39063}, {1000000000, 16666667}, {600, 10}};
    for (const auto &c : cases) {
        startfresh();
        consolestate console;
        memory.frequency = c.frequency;
        initscreen(console);
        EXPECT_EQ(console.pacing.frameint, c.frameint) << c.frequency;
    }
}

// With 600 ticks a second a frame is 10 ticks.
constexpr std::uint64_t period = 10;

struct framescase {
    const char *name;
    std::uint64_t lag;                // ticks between the clock start and the first frame
    std::vector<std::uint64_t> work;  // ticks of work in each frame
    std::string waited;               // per frame: 'w' waited for its deadline, '.' did not
    std::uint64_t firstdeadline;      // timecounter after the first frame
};

TEST(FramePacing, WaitsOnlyUntilTheDeadlineAndMakesUpAtMostEightFrames) {
    const framescase cases[] = {
        {"long dialogue before the first frame", 1000 * period, std::vector<std::uint64_t>(10, 0),
         "........ww", 993 * period},
        {"lag of exactly 8 periods is kept", 8 * period, std::vector<std::uint64_t>(10, 0), "........ww",
         period},
        {"lag just over 8 periods is cut", 8 * period + 1, std::vector<std::uint64_t>(10, 0), "........ww",
         period + 1},
        {"exactly one period: no wait", period, {0, 0}, ".w", period},
        {"a frame of 3 periods", 0, {3 * period, 0, 0, 0, 0}, "...ww", period},
        {"short work does not add up", 0, {3, 7, 9, 1}, "wwww", period},
    };
    for (const framescase &c : cases) {
        SCOPED_TRACE(c.name);
        startfresh();
        consolestate console;
        frameclock &pacing = console.pacing;
        memory.frequency = 600;
        initscreen(console);
        memory.now += c.lag;
        std::string waited;
        for (std::size_t frame = 0; frame < c.work.size(); ++frame) {
            memory.now += c.work[frame];
            const std::size_t before = memory.waits.size();
            const std::uint64_t deadline = pacing.timecounter + period;
            framesleep(pacing);
            waited += memory.waits.size() > before ? 'w' : '.';
            if (memory.waits.size() > before) {
                EXPECT_EQ(memory.waits.back(), deadline);
            }
            if (frame == 0) {
                EXPECT_EQ(pacing.timecounter, c.firstdeadline);
            }
        }
        EXPECT_EQ(waited, c.waited);
    }
}

struct restcase {
    const char *name;
    std::uint64_t lag;                      // ticks between the clock start and the first frame
    std::deque<std::uint64_t> inputat;      // when the terminal has input
    const char *held;                       // per frame: 'H' Down held, '.' up
    std::vector<std::uint64_t> idlewaits;   // when each wait for a key began
    std::vector<std::uint64_t> waits;       // the deadline of every frame wait
    const char *due;                        // per frame: 'Y' Down's action due
};

// With both keys up the frame ends in a wait for input with no deadline;
// the frame after it keeps to the frame clock's old grid of deadlines, as
// if the frames in between had passed with no key.
TEST(FramePacing, RestsUntilAKeyWhileBothKeysAreUpAndTakesUpThePacingWhereItLeftOff) {
    const restcase cases[] = {
        {"a key after a rest of 95 ticks", 0, {95}, ".HHHHHHHHH", {0},
         {100, 110, 120, 130, 140, 150, 160, 170, 180, 190}, ".Y.......Y"},
        {"a rest in the catch-up after the dialogue", 1000, {1003}, ".H", {1000}, {1010, 1020}, ".Y"},
        {"a key held throughout", 0, {}, "HHH", {}, {10, 20, 30}, "Y.."},
        {"a release, a rest, a press", 0, {45}, "H.H", {10}, {10, 50, 60}, "Y.Y"},
        {"woken with no key: rests again", 0, {25, 70}, "..", {0, 30}, {30, 80}, ".."},
    };
    for (const restcase &c : cases) {
        SCOPED_TRACE(c.name);
        startfresh();
        consolestate console;
        memory.frequency = 600;
        initscreen(console);
        memory.now += c.lag;
        memory.inputat = c.inputat;
        std::string due;
        for (const char *h = c.held; *h; ++h) {
            memory.keyscript[vkdown].push_back(*h == 'H');
            due += pollkey(console.keyrepeat, downslot, vkdown) ? 'Y' : '.';
            framewait(console);
        }
        EXPECT_EQ(memory.idlewaits, c.idlewaits);
        EXPECT_EQ(memory.waits, c.waits);
        EXPECT_EQ(due, c.due);
    }
}

TEST(KeyRepeat, ActsAtThePressAfterEightFramesAndThenEveryFrame) {
    const struct {
        const char *held;  // per poll: 'H' held, '.' up
        const char *due;   // per poll: 'Y' action due
    } cases[] = {
        {"HHHHHHHHHHHH", "Y.......YYYY"},
        {"HHH.HHHHHHHHH", "Y...Y.......Y"},
        {"H.H.H", "Y.Y.Y"},
        {"....", "...."},
    };
    for (const auto &c : cases) {
        startfresh();
        keyrepeatstate keyrepeat;
        std::string due;
        for (const char *h = c.held; *h; ++h) {
            memory.keyscript[vkdown].push_back(*h == 'H');
            due += pollkey(keyrepeat, downslot, vkdown) ? 'Y' : '.';
            EXPECT_LE(keyrepeat.daskeys[downslot], repeatdelay);
        }
        EXPECT_EQ(due, c.due) << c.held;
        EXPECT_EQ(keyrepeat.daskeys[upslot], 0u);
    }
}

// A clock that moves only when the frame wait sleeps: a wait that spun on
// it instead would never end, so the reads are counted and capped.
struct fakewait {
    bool timers;
    std::uint64_t clock = 0;
    int reads = 0;
    std::vector<std::string> calls;

    std::uint64_t now() {
        if (++reads > 100) throw std::runtime_error("spins on the clock");
        return clock;
    }
    std::uint64_t frequency() { return 1000000; }  // microseconds
    bool waittimer(std::uint64_t hundrednanoseconds) {
        if (!timers) return false;
        calls.push_back("timer " + std::to_string(hundrednanoseconds));
        clock += hundrednanoseconds / 10;
        return true;
    }
    void sleepmilliseconds(std::uint32_t ms) {
        calls.push_back("sleep " + std::to_string(ms));
        clock += ms * 1000;
    }
};

TEST(FrameWait, SleepsUntilTheDeadlineOnATimerOrWithoutOne) {
    const struct {
        bool timers;
        std::uint64_t deadline;
        std::vector<std::string> calls;
    } cases[] = {
        {true, 16667, {"timer 166670"}},
        {false, 16667, {"sleep 17"}},
        {false, 0, {}},  // already passed
        {true, 0x8000000000000000u, {}},  // far behind the clock: passed too
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deadline);
        fakewait system{c.timers, 0, 0, {}};
        deadlinewait::waituntil(system, c.deadline);
        EXPECT_EQ(system.calls, c.calls);
    }
}

TEST(Screen, FirstTransferAfterClearingIsBlankInTextColour) {
    startfresh();
    consolestate console;
    initscreen(console);
    for (platform::cell &c : console.screen) c = {' ', 0, textattribute};
    cellat(console, screenheight, 0).character = 'x';  // the spare row is never shown
    flushscreen(console);
    ASSERT_EQ(memory.snapshots.size(), 1u);
    for (const platform::cell &c : memory.snapshots[0]) {
        EXPECT_EQ(c.character, ' ');
        EXPECT_EQ(c.attribute, textattribute);
    }
    EXPECT_EQ(memory.defaultattribute, textattribute);
}

}  // namespace
