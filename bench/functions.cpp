/// The section solver, without the cache in front of it.

#include "measure.hpp"

#include <qarn2/host/functions/torsion.hpp>

#include <support/sectionShapes.hpp>

#include <cmath>

namespace qarn2::bench {
namespace {

using functions::Loops;
using functions::Torsion;

/// Returns the seconds that the solver takes.
double solve(Loops const& loops, Torsion& torsion, benchmark::UserCounters& counters) {
    double const time = seconds([&] { torsion = functions::solveTorsion(loops).value(); });
    counters["unknowns"] = torsion.unknowns;
    return time;
}

QARN2_BENCHMARKS(section) {
    for (test::ReferenceSection const& section : test::referenceSections())
        once("section/" + section.name, [&section](benchmark::UserCounters& counters) {
            Torsion torsion{};
            double const time = solve(section.loops, torsion, counters);
            counters["J_error"] = std::abs(torsion.constant / section.torsionConstant - 1);
            counters["T_error"] = functions::distance(torsion.centreOfTwist, section.centreOfTwist) /
                                  test::sectionDiagonal(section.loops);
            return time;
        });

    // What an outline costs depends on its re-entrant corners, of which half the points of the last two are.
    std::pair<std::string, std::vector<double>> const outlines[] = {
        {"circle", {1}}, {"gear", {1, 1, 0.95, 0.95}}, {"star", {1, 0.5}}};
    for (auto const& [name, radii] : outlines)
        once("section/1000_vertices/" + name, [radii = radii](benchmark::UserCounters& counters) {
            Torsion torsion{};
            return solve({test::radialLoop(1000, radii)}, torsion, counters);
        });
}

} // namespace
} // namespace qarn2::bench
