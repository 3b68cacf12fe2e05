/*
 * Builds hulls through the host interface and checks them by their geometry and not by stored
 * facets. One helper copies points in and facets out; the tests then look at orientation, closure
 * and containment, at scales and shifts that strain the arithmetic, and at input that has no solid
 * hull.
 */
#include <qarn2/host/cgeo/cgeo_CgalConvexHull3API.hpp>
#include <qarn2/host/cgeo/columnMajor.hpp>

#include <gtest/gtest.h>
#include <support/threads.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace qarn2::cgeo {
namespace {

using Point3 = std::array<double, 3>;
using Points = std::vector<Point3>;

struct Hull {
    Points points;
    std::vector<Triangle> facets;
};

Hull hullOf(Points const& points) {
    std::vector<double> matrix(3 * points.size());
    writePoints(points, matrix.data());
    cgeo_CgalConvexHull3API hull(matrix.data(), points.size());
    hull.BuildConvexHull();
    // The input buffer is used again for the result. It is large enough because the hull has no
    // more corners than there were points, but the input is gone from here on.
    hull.GetHullPoints(matrix.data());
    HqArrayPtr const facets = hqArray_tag::doubleMatrix(hull.NumHullFacets(), 3);
    hull.GetHullFacets(facets->data());
    return {readPoints<3>(matrix.data(), hull.NumHullPoints()), readTriangles(*facets, hull.NumHullPoints())};
}

/// Points of a small lattice, so that many repeat or share a plane, and arithmetic on them is exact.
Points latticePoints(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Points points(count);
    for (Point3& point : points)
        for (double& x : point)
            x = random() % 5;
    return points;
}

// The determinant of the facet's edges and the offset to the point: twice the facet's area times
// the height above it. Positive means outside for a facet that is counterclockwise seen from
// there. Lattice points give exact values, so zero can be tested.
double heightAbove(Hull const& hull, Triangle const& facet, Point3 const& point) {
    Point3 const a = hull.points[facet[0]], b = hull.points[facet[1]], c = hull.points[facet[2]];
    double height = 0;
    for (int i = 0; i < 3; ++i) {
        int const j = (i + 1) % 3, k = (i + 2) % 3;
        height += (point[i] - a[i]) * ((b[j] - a[j]) * (c[k] - a[k]) - (b[k] - a[k]) * (c[j] - a[j]));
    }
    return height;
}

TEST(ConvexHull, IsClosedFacesOutwardAndHoldsEveryPoint) {
    for (unsigned seed = 0; seed < 100; ++seed) {
        Points const points =
            seed == 0 ? Points{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}} : latticePoints(8 + seed, seed);
        Hull const hull = hullOf(points);
        // Euler's formula for a closed surface of triangles, F = 2V - 4. The tetrahedron of seed 0
        // has 4 + 4 = 2 * 4.
        ASSERT_EQ(hull.facets.size() + 4, 2 * hull.points.size());
        std::set<Segment> edges;
        for (Triangle const& facet : hull.facets) {
            std::set<double> heights;
            for (Point3 const& point : points)
                heights.insert(heightAbove(hull, facet, point));
            // Some point lies below the facet and none above, while its own corners lie at zero.
            // An inward facet would fail both checks.
            EXPECT_LT(*heights.begin(), 0);
            EXPECT_EQ(*heights.rbegin(), 0);
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(edges.insert({facet[k], facet[(k + 1) % 3]}).second);
        }
        // A directed edge occurs once at most, and its reverse has to occur too, so the surface
        // has no gap and its facets agree in orientation.
        for (auto const& [from, to] : edges)
            EXPECT_TRUE(edges.count({to, from}));
    }
}

TEST(ConvexHull, KeepsOnlyTheCornersOfACubeAtAnyScaleAndOnAllThreads) {
    Points const lattice = latticePoints(2000, 1);
    Hull const expected = hullOf(lattice);
    // The 2000 points fall on 125 lattice sites, so repeats and points on faces or edges have to
    // drop out and leave the corners.
    EXPECT_EQ(expected.points.size(), 8u);

    // The last is a cube four units in the last place across.
    std::pair<double, double> const placements[] = {{1, 0}, {0x1p-900, 0}, {0x1p900, 0}, {0x1p-52, 1}};
    test::runOnThreads(4, [&](int thread) {
        Points points = lattice;
        for (Point3& point : points)
            for (double& x : point)
                x = x * placements[thread].first + placements[thread].second;
        // Scaling by a positive factor and shifting change neither the order of the points nor the
        // orientation, so the facets should match number for number.
        EXPECT_EQ(hullOf(points).facets, expected.facets);
    });
}

TEST(ConvexHull, HasNoFacetsForFlatOrNonFinitePoints) {
    // No points, a single repeated point, a line, and the plane z = x + y. The last two would be
    // solid but for one coordinate that is not finite.
    Points const cases[] = {
        {},
        Points(5, {1, 2, 3}),
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}},
        {{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 2}, {3, 1, 4}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, NAN, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, INFINITY}},
    };
    for (Points const& points : cases)
        EXPECT_TRUE(hullOf(points).facets.empty());
}

} // namespace
} // namespace qarn2::cgeo
