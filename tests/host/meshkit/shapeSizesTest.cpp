#include <qarn2/host/meshkit/remesh/features.hpp>
#include <qarn2/host/meshkit/remesh/shape_sizes.hpp>

#include <gtest/gtest.h>
#include <support/surfaces.hpp>

namespace meshkit::detail::remesh {
namespace {

/// The size that the surface's shape asks for at each of its nodes, with the target far above them.
std::vector<std::pair<vec3, double>> shapeSizesAtNodes(qarn2::test::Surface const& surface) {
    poller poll;
    surf_remesh_t3::mesher::data_type data;
    data.positions = surface.positions;
    data.triangles = surface.triangles;
    clean_input const input = clean(data, 0, poll);
    size_rules const rules{0, 2 / input.scale, 0.5, -0.5};
    reference_surface const reference = find_features(input, {35 * degree, rules.target}, poll);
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

} // namespace
} // namespace meshkit::detail::remesh
