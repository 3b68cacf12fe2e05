#pragma once

#include <benchmark/benchmark.h>

#include <functional>

/// Figures are reported as counters, and as ratios taken in one run wherever there is something to
/// compare with, so that they mean the same on another machine.
namespace qarn2::bench {

/// The shortest wall-clock time of several runs of the work. Each starts without spare heap: a small case
/// would otherwise reuse its pages while a large one pays the system for new ones.
double seconds(std::function<void()> const& work, int runs = 3);

/// How far the process's resident memory rises during the work, in megabytes.
double peakMegabytes(std::function<void()> const& work);

/// How often the work calls `operator new`.
std::size_t allocations(std::function<void()> const& work);

/// Registers a benchmark that runs its body once, and reports the seconds that the body returns.
void once(std::string const& name, std::function<double(benchmark::UserCounters&)> body);

/// Registers a benchmark of how a cost grows. `secondsAt` is asked for two sizes; the counter "growth"
/// is the ratio of its answers.
void growth(std::string const& name, std::size_t small, std::size_t large,
            std::function<double(std::size_t)> secondsAt);

} // namespace qarn2::bench

/// Opens a function that registers benchmarks when the program starts.
#define QARN2_BENCHMARKS(name)                                                                               \
    static void name##Benchmarks();                                                                          \
    static bool const name##Registered = (name##Benchmarks(), true);                                         \
    static void name##Benchmarks()
