#pragma once
#include <cstdint>
#include <limits>

// The frame wait of a back end that sleeps on a timer of its own: waits
// until the counter reaches the deadline without spinning on it. `system`
// gives now() (counter ticks), frequency() (ticks per second), waittimer(
// hundrednanoseconds) (false when no timer can be had) and
// sleepmilliseconds(ms) (a plain blocking sleep, the fallback). A timer may
// wake a little late; the frame clock's deadlines do not drift for it.
namespace deadlinewait {

constexpr std::uint64_t hundrednanosecondspersecond = 10000000;
constexpr std::uint64_t millisecondspersecond = 1000;

// Ticks from now to the deadline; 0 once it has passed (a difference past
// half the counter's range is a deadline behind the clock).
inline std::uint64_t ticksleft(std::uint64_t deadline, std::uint64_t now) {
    const std::uint64_t left = deadline - now;
    return left > std::numeric_limits<std::uint64_t>::max() / 2 ? 0 : left;
}

// ticks * per / frequency, rounded up, without overflow.
inline std::uint64_t scaleup(std::uint64_t ticks, std::uint64_t frequency, std::uint64_t per) {
    return ticks / frequency * per + (ticks % frequency * per + frequency - 1) / frequency;
}

template <typename System>
void waituntil(System &system, std::uint64_t deadline) {
    const std::uint64_t frequency = system.frequency();
    for (std::uint64_t left = ticksleft(deadline, system.now()); left > 0;
         left = ticksleft(deadline, system.now())) {
        if (system.waittimer(scaleup(left, frequency, hundrednanosecondspersecond))) continue;
        const std::uint64_t ms = scaleup(left, frequency, millisecondspersecond);
        system.sleepmilliseconds(static_cast<std::uint32_t>(ms < UINT32_MAX ? ms : UINT32_MAX));
    }
}

}  // namespace deadlinewait
