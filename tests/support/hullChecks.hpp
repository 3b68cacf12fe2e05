#pragma once

/// Checks of a convex-hull graph that use nothing but the graph, for `EXPECT_TRUE`.

#include <qarn2/spatial/ConvexHullGraph.hpp>

#include <support/geometryChecks.hpp>

namespace qarn2::test {

/// The values of a list of constants.
template <class T>
std::vector<T> valuesOf(std::vector<geom::TracedValue<T>> const& constants) {
    return zq_math::comp_trace::numericize(constants, BindingSet());
}

std::vector<Vec3> hullVertices(geom::ConvexHullGraph const& graph);

/// Whether the graph is the convex hull of the points: its vertices are among them, its adjacency is
/// symmetric and satisfies Euler's formula, its triangles close up and each has all points to one side, its
/// box is theirs, and each corner of the box names a nearest vertex. The tolerance is relative to the largest
/// coordinate.
testing::AssertionResult isHullOf(geom::ConvexHullGraph const& graph, std::vector<Vec3> const& points,
                                  double tolerance = 1e-12);

/// The same for the points at which a hull samples the B-rep's surfaces.
testing::AssertionResult isHullOf(geom::ConvexHullGraph const& graph, geom::BRep const& brep,
                                  double tolerance = 1e-12);

} // namespace qarn2::test
