// The arithmetic the digits rest on: log2 to a double and to a 64-bit
// significand beside the x87's FYL2X (log2l), with how often the exact path
// runs on these arguments; and the software extended division and addition
// beside the x87's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "search/log2.h"
#include "text/softextended.h"

using namespace fractions::detail;

namespace {

constexpr std::size_t count = 4096;

// What the walk takes the log2 of: quotients p/q for p and q up to 10^4,
// and, for one in four, a double drawn from the whole range.
const std::vector<double> &log2arguments() {
    static const std::vector<double> arguments = [] {
        std::mt19937_64 random(12);
        std::vector<double> a;
        while (a.size() < count) {
            if (a.size() % 4 == 3) {
                const double x = std::ldexp(1.0 + static_cast<double>(random() >> 12) * 0x1p-52,
                                            static_cast<int>(random() % 2000) - 1000);
                a.push_back(x);
            } else {
                const auto p = static_cast<std::int64_t>(1 + random() % 10000);
                const auto q = static_cast<std::int64_t>(1 + random() % 10000);
                a.push_back(static_cast<double>(softextended(p) / softextended(q)));
            }
        }
        return a;
    }();
    return arguments;
}

// The share of arguments whose rounding the fast evaluation cannot prove
// (powers of two take neither path).
void countslow(benchmark::State &state, int bits) {
    std::size_t slow = 0;
    for (double x : log2arguments()) {
        int exponent = 0;
        roundedlog r{};
        if (std::frexp(x, &exponent) != 0.5 && !fastlog2(x, bits, r)) ++slow;
    }
    state.counters["slowpath"] = static_cast<double>(slow) / static_cast<double>(count);
}

void log2double_(benchmark::State &state) {
    const std::vector<double> &a = log2arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(log2double(a[i]));
        i = (i + 1) % count;
    }
    countslow(state, 53);
}
BENCHMARK(log2double_)->Name("log2double");

void log2extended_(benchmark::State &state) {
    const std::vector<double> &a = log2arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(log2extended(a[i]));
        i = (i + 1) % count;
    }
    countslow(state, 64);
}
BENCHMARK(log2extended_)->Name("log2extended");

void exactlog2_(benchmark::State &state) {
    const std::vector<double> &a = log2arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(exactlog2(a[i] == 1 ? 3 : a[i], 64));
        i = (i + 1) % count;
    }
}
BENCHMARK(exactlog2_)->Name("exactlog2 (the slow path alone)");

template <typename number>
std::vector<number> operands(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<number> v;
    for (std::size_t i = 0; i < count; ++i) {
        v.push_back(number(static_cast<double>(1 + random() % 10000)) /
                    number(static_cast<double>(1 + random() % 10000)));
    }
    return v;
}

template <typename number>
void divide(benchmark::State &state) {
    const std::vector<number> a = operands<number>(1), b = operands<number>(2);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a[i] / b[i]);
        i = (i + 1) % count;
    }
}

template <typename number>
void add(benchmark::State &state) {
    const std::vector<number> a = operands<number>(3), b = operands<number>(4);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a[i] + b[i]);
        i = (i + 1) % count;
    }
}

BENCHMARK(divide<softextended>)->Name("softextended division");
BENCHMARK(add<softextended>)->Name("softextended addition");

#if defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64
void log2l_(benchmark::State &state) {
    const std::vector<double> &a = log2arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::log2(static_cast<long double>(a[i])));
        i = (i + 1) % count;
    }
}
BENCHMARK(log2l_)->Name("log2l (x87 FYL2X)");
BENCHMARK(divide<long double>)->Name("x87 long double division");
BENCHMARK(add<long double>)->Name("x87 long double addition");
#endif

}  // namespace
