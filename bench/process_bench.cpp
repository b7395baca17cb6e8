// The program as a user starts it, a fresh process for every repetition, so
// that each one is cold: the time from its start to its exit with the first
// page of 25 rows listed, for the sets of all integers, 13-smooth numbers and
// the large limits, whose tables the first search makes. Beside each run, in
// the same repetition, the floor: a fresh process that takes as much memory
// as the program's peak and touches each of its pages once, in ordinary
// pages as a process is given them, and in huge pages where the system
// offers them. "vsfloor" is the program's time over the first floor.
//
// --program=PATH runs another build of the program in its place, and
// --baseline=PATH one more beside it in every repetition ("baseline_ms"),
// so that two builds are compared side by side in one run.
//
// With --touch BYTES [--huge] this program is that floor process.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr std::size_t smallpage = 4096, hugepage = std::size_t{1} << 21;

// The floor process: takes `bytes` and writes one byte of each page.
int touch(std::size_t bytes, bool huge) {
    char *memory = nullptr;
    if (huge) {
        void *p = mmap(nullptr, bytes + hugepage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return 1;
        const auto address = reinterpret_cast<std::uintptr_t>(p);
        memory = static_cast<char *>(p) + (hugepage - address % hugepage) % hugepage;
        madvise(memory, bytes, MADV_HUGEPAGE);
    } else {
        memory = static_cast<char *>(std::malloc(bytes == 0 ? 1 : bytes));
        if (!memory) return 1;
    }
    for (std::size_t at = 0; at < bytes; at += smallpage) memory[at] = 1;
    benchmark::DoNotOptimize(memory);
    return 0;
}

struct finished {
    double seconds;
    double peakbytes;
    double minorfaults;
};

// Runs a program to its end with its output to /dev/null.
finished run(const std::vector<std::string> &arguments) {
    std::vector<char *> argv;
    for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return {-1, 0, 0};
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, 0, 0};
    return {seconds, static_cast<double>(usage.ru_maxrss) * 1024, static_cast<double>(usage.ru_minflt)};
}

struct programs {
    std::string self, program = FRACTIONS_PROGRAM, baseline;
    double floorbase = 0;  // the floor process's own peak with nothing taken
};

std::vector<std::string> firstpagerun(const std::string &program, const char *set) {
    return {program, "--rows", "25", "1.0594630943592953", set, "1"};
}

finished floorrun(const programs &p, double bytes, bool huge) {
    const auto taken = static_cast<std::size_t>(bytes > p.floorbase ? bytes - p.floorbase : 0);
    std::vector<std::string> arguments = {p.self, "--touch", std::to_string(taken)};
    if (huge) arguments.push_back("--huge");
    return run(arguments);
}

void firstpage(benchmark::State &state, const programs &p, const char *set) {
    for (auto _ : state) {
        const finished program = run(firstpagerun(p.program, set));
        const finished baseline = p.baseline.empty() ? finished{} : run(firstpagerun(p.baseline, set));
        if (program.seconds < 0 || baseline.seconds < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        const finished floor = floorrun(p, program.peakbytes, false);
        const finished hugefloor = floorrun(p, program.peakbytes, true);
        state.SetIterationTime(program.seconds);
        state.counters["peakMB"] = program.peakbytes / 1e6;
        state.counters["minorfaults"] = program.minorfaults;
        state.counters["floor_ms"] = floor.seconds * 1e3;
        state.counters["hugefloor_ms"] = hugefloor.seconds * 1e3;
        state.counters["vsfloor"] = program.seconds / floor.seconds;
        if (!p.baseline.empty()) state.counters["baseline_ms"] = baseline.seconds * 1e3;
    }
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--touch") == 0)
        return touch(std::strtoull(argv[2], nullptr, 10), argc >= 4 && std::strcmp(argv[3], "--huge") == 0);
    char self[PATH_MAX] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return 1;
    programs p;
    p.self = self;
    // The options of this benchmark, taken out before the library reads the rest.
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a.rfind("--program=", 0) == 0) p.program = a.substr(10);
        else if (a.rfind("--baseline=", 0) == 0) p.baseline = a.substr(11);
        else argv[kept++] = argv[k];
    }
    argc = kept;
    p.floorbase = run({p.self, "--touch", "0"}).peakbytes;
    for (const char *set : {"1", "6", "19-limit", "23-limit", "31-limit"}) {
        benchmark::RegisterBenchmark((std::string("process/firstpage/set") + set).c_str(),
                                     [&p, set](benchmark::State &state) { firstpage(state, p, set); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(10)
            ->ComputeStatistics("min", [](const std::vector<double> &v) {
                return *std::min_element(v.begin(), v.end());
            });
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
