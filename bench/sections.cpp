#include "measure.hpp"

#include <qarn2/sections/IShape.hpp>

namespace qarn2::bench {
namespace {

/// Each section is new, so that it has no properties of its own yet and asks the process-wide cache.
void solveIShape(double height) {
    geom::IShape section;
    section.endToEndHeight(height);
    benchmark::DoNotOptimize(section.geometricProperties());
}

QARN2_BENCHMARKS(sections) {
    once("section_cache/i_beam_hit", [](auto& counters) {
        // Heights this close to the default cost the same, and each is new to the cache.
        static double height = geom::IShape().endToEndHeight().evaluate();
        double const miss = seconds([] { solveIShape(height += 1e-12); });

        constexpr int hitsPerRun = 1000;
        auto const hits = [] {
            for (int i = 0; i < hitsPerRun; ++i)
                solveIShape(height);
        };
        double const hit = seconds(hits) / hitsPerRun;
        counters["miss_ms"] = 1e3 * miss;
        counters["hit_us"] = 1e6 * hit;
        counters["miss_over_hit"] = miss / hit;
        return hit;
    });
}

} // namespace
} // namespace qarn2::bench
