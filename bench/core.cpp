/*
 * Times polygon set operations on a torus at 100,000 and 1,000,000 faces, and the building of one
 * ellipsoid. The torus is built before the clock starts, so it stays out of the time, but its
 * memory counts towards the peak that `growth` reports.
 */
#include "measure.hpp"

#include <qarn2/features/EllipsoidalSurface.hpp>
#include <qarn2/features/RevolutionSurface.hpp>

#include <support/geometryChecks.hpp>

namespace qarn2::bench {
namespace {

using namespace geom;

// 100,000 faces give 100 segments and 101 profile points, the last closing the circle at the angle
// of the first. Needs at least 1000 faces, since fewer leave zero segments to divide by.
PolygonSet torus(std::size_t faces) {
    constexpr int stepsRound = 1000;
    std::size_t const segments = faces / stepsRound;
    std::vector<Vector2_T<Traced>> profile;
    for (std::size_t i = 0; i <= segments; ++i) {
        double const angle = 2 * zqf_get_pi() * i / segments;
        profile.emplace_back(3 + std::cos(angle), std::sin(angle));
    }
    return RevolutionSurface(profile).polygonSet({}, stepsRound);
}

void growthWithFaces(std::string const& name, void (*work)(PolygonSet&)) {
    growth("polygon_set/" + name, 100'000, 1'000'000, [work](std::size_t faces) {
        PolygonSet set = torus(faces);
        // All five runs share one set, so "transform" moves a set that earlier runs have already
        // moved.
        return seconds([&] { work(set); }, 5);
    });
}

QARN2_BENCHMARKS(core) {
    growthWithFaces("volume_distribution", [](PolygonSet& set) { set.volumeDistribution(); });
    growthWithFaces("merge", [](PolygonSet& set) { PolygonSet().merge(set); });
    growthWithFaces("transform", [](PolygonSet& set) { set.transform({test::generalMotion(), {}}); });
    growthWithFaces("add_faces", [](PolygonSet& set) {
        PolygonSet copy(set.vertices());
        for (auto const& face : set.faces())
            copy.addFace(face);
    });

    once("polygon_set/level_5_ellipsoid", [](auto& counters) {
        PolygonSet set;
        double const time = seconds([&] { set = EllipsoidalSurface({1, 2, 3}).polygonSet({}, 5); });
        counters["faces"] = set.numFaces();
        counters["integration_allocations"] = allocations([&] { set.volumeDistribution(); });
        return time;
    });
}

} // namespace
} // namespace qarn2::bench
