#include "remeshing.hpp"

#include <qarn2/host/meshkit/remesh/shape_sizes.hpp>

#include <gtest/gtest.h>

namespace meshkit::detail::remesh {
namespace {

/// The size that the surface's shape asks for at each of its nodes, with the target far above them.
std::vector<std::pair<vec3, double>> shapeSizesAtNodes(qarn2::test::Surface const& surface) {
    poller poll;
    auto const [input, rules, reference] = qarn2::test::referenceOf(surface, 2, poll);
    size_field field(rules);
    field.add(shape_sizes(reference, rules, poll));
    std::vector<std::pair<vec3, double>> sizes;
    for (unsigned v = 0; v < reference.mesh.vertex_slots(); ++v) {
        vec3 const& p = reference.mesh.position(v);
        sizes.emplace_back(input.scale * p, input.scale * field.at(p));
    }
    return sizes;
}

TEST(ShapeSizes, FollowTheCurvatureHoweverFinelyTheSurfaceIsTessellated) {
    // A chordal error of 0.5% of the radius of curvature asks for edges of a fifth of it. The finest inputs
    // are a hundred times finer than the sizes.
    for (int const level : {3, 5, 7})
        for (auto const& [p, size] : shapeSizesAtNodes(qarn2::test::icosphere(level)))
            ASSERT_NEAR(size, 0.2, 0.02) << "level " << level << " at " << p.x << ' ' << p.y << ' ' << p.z;
    for (int const steps : {60, 2000}) {
        qarn2::test::PlanarLoop const profile{{0, 0}, {0.5, 0}, {0.5, 3}, {0, 3}};
        for (auto const& [p, size] : shapeSizesAtNodes(qarn2::test::revolve({profile}, 1, steps)))
            if (std::hypot(p.x, p.y) > 0.49) {
                ASSERT_NEAR(size, 0.1, 0.01) << steps << " steps at " << p.x << ' ' << p.y << ' ' << p.z;
            }
    }
}

TEST(ShapeSizes, PollWhileSpreadingSizesAlongLongFolds) {
    // Each fold of a rod this thin asks for thousands of balls, in rows that stand for them.
    auto const rod = qarn2::test::extrude({qarn2::test::regularPolygon(64, 1e-3)}, 1);
    poller poll;
    auto const [input, rules, reference] = qarn2::test::referenceOf(rod, 0.04, poll);
    poller counted = qarn2::test::countingPoller();
    qarn2::test::countedPolls = 0;
    double balls = 0;
    for (size_source const& source : shape_sizes(reference, rules, counted))
        balls += source.count;
    EXPECT_GT(balls, 100'000);
    EXPECT_GE(qarn2::test::countedPolls, static_cast<int>(balls / 1024));
}

} // namespace
} // namespace meshkit::detail::remesh
