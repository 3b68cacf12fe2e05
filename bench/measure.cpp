/*
 * Measures time, resident memory and allocations, and registers benchmarks that report them.
 * Bodies run after registration has returned, so the lambdas hold copies of what they need. The
 * replaced global `operator new` at the end feeds the counter that `allocations` reads before and
 * after the work.
 */
#include "measure.hpp"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>

namespace qarn2::bench {
namespace {

// One count per thread: `allocations` misses what the work allocates on other threads.
thread_local std::size_t allocationCount = 0;

// The kernel writes these fields in kB, so "VmRSS: 20480 kB" gives 20. A field that is not found
// gives NaN, which carries through to the counter.
double statusMegabytes(std::string const& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stod(line.substr(field.size())) / 1024;
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace

double seconds(std::function<void()> const& work, int runs) {
    using Clock = std::chrono::steady_clock;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < runs; ++i) {
        // Trimmed before the clock starts, so that the trimming itself is not timed.
        malloc_trim(0);
        auto const start = Clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

double peakMegabytes(std::function<void()> const& work) {
    malloc_trim(0);
    // The temporary stream closes, and so writes, at the end of this statement. Without the reset,
    // a higher peak from earlier work would be reported.
    std::ofstream("/proc/self/clear_refs") << "5"; // resets the high-water mark
    double const before = statusMegabytes("VmRSS:");
    work();
    return statusMegabytes("VmHWM:") - before;
}

std::size_t allocations(std::function<void()> const& work) {
    std::size_t const before = allocationCount;
    work();
    return allocationCount - before;
}

void once(std::string const& name, std::function<double(benchmark::UserCounters&)> body) {
    auto const run = [body](benchmark::State& state) {
        for (auto _ : state)
            state.SetIterationTime(body(state.counters));
    };
    // With manual time, the figure shown is what the body returned, not the length of the whole
    // iteration.
    benchmark::RegisterBenchmark(name.c_str(), run)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void growth(std::string const& name, std::size_t small, std::size_t large,
            std::function<double(std::size_t)> secondsAt) {
    once(name, [=](benchmark::UserCounters& counters) {
        // The small size runs first, outside the peak reading, which covers everything `secondsAt`
        // does for the large one.
        double const smallSeconds = secondsAt(small);
        double largeSeconds = 0;
        counters["peak_MB"] = peakMegabytes([&] { largeSeconds = secondsAt(large); });
        counters["growth"] = largeSeconds / smallSeconds;
        return largeSeconds;
    });
}

} // namespace qarn2::bench

[[gnu::noinline]] void* operator new(std::size_t size) {
    ++qarn2::bench::allocationCount;
    // `malloc(0)` may return null, which would pass for exhausted memory, hence at least one byte.
    if (void* const memory = std::malloc(std::max<std::size_t>(size, 1)))
        return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    operator delete(memory);
}
