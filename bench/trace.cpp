/*
 * Measures what traced numbers cost compared with plain doubles, using one long series. With
 * constant inputs the series is computed anew in each run; with parameters it is built once and
 * then evaluated under bindings.
 */
#include "measure.hpp"

#include <qarn2/host/trace/TracedValue.hpp>

#include <malloc.h>

namespace qarn2::bench {
namespace {

using namespace zq_math::comp_trace;

// Each term records two products, their sum, the quotient and the addition to the total. The
// factor 1 / m2 / n2 is a plain double and adds no node.
constexpr int nodesPerTerm = 5;
// The odd numbers from 1 to 399 are 200 values for each index.
constexpr int terms = 200 * 200;

/// The double series of a rectangle's torsion constant.
template <class Number>
Number torsionSeries(Number const& width, Number const& height) {
    Number const w2 = width * width;
    Number const h2 = height * height;
    Number sum = 0.0;
    for (int m = 1; m < 400; m += 2)
        for (int n = 1; n < 400; n += 2) {
            double const m2 = m * m;
            double const n2 = n * n;
            sum += 1 / m2 / n2 / (m2 * h2 + n2 * w2);
        }
    return sum;
}

template <class Number>
double secondsWithConstants() {
    return seconds(
        [] {
            Number width = 2.0, height = 1.0;
            // Hides the inputs from the optimiser, which could otherwise compute the series of
            // doubles at compile time.
            benchmark::DoNotOptimize(width);
            benchmark::DoNotOptimize(height);
            benchmark::DoNotOptimize(torsionSeries(width, height));
        },
        50);
}

QARN2_BENCHMARKS(trace) {
    once("trace/constant_series", [](auto& counters) {
        double const time = secondsWithConstants<TracedValue<double>>();
        counters["vs_doubles"] = time / secondsWithConstants<double>();
        return time;
    });

    once("trace/symbolic_series", [](auto& counters) {
        // The growth of the heap in use while the series is built, over its 200,000 nodes:
        // 16,000,000 bytes would be 80 per node. The series must still be alive at the second
        // reading.
        auto const before = mallinfo2().uordblks;
        auto const series =
            torsionSeries(TracedValue<double>::parameter("w"), TracedValue<double>::parameter("h"));
        counters["bytes_per_node"] =
            static_cast<double>(mallinfo2().uordblks - before) / (terms * nodesPerTerm);

        BindingSet bindings;
        bindings.bind("w", 2);
        bindings.bind("h", 1);
        // Dividing by repeats gives the time of one evaluation.
        auto const secondsEach = [&](int repeats) {
            return seconds(
                       [&] {
                           for (int i = 0; i < repeats; ++i)
                               benchmark::DoNotOptimize(series.evaluate(bindings));
                       },
                       10) /
                   repeats;
        };
        double const plain = secondsWithConstants<double>();
        double const time = secondsEach(50);
        counters["vs_doubles"] = time / plain;
        counters["first_call_vs_doubles"] = secondsEach(1) / plain;
        return time;
    });
}

} // namespace
} // namespace qarn2::bench
