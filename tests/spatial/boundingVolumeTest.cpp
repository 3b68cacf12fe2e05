/*
 * Compares computed convex hulls with an independent hull check, expected vertex counts and
 * expected list contents. Helpers wrap surfaces or points in a BRep, and hullOf turns that into a
 * graph for isHullOf and hullVertices to examine. The failure cases look at what is left in the
 * caller's graph, and the last test calls twice on one graph to pin how a second hull is numbered.
 */
#include <qarn2/features/CircularSurface.hpp>
#include <qarn2/features/CylindricalSurface.hpp>
#include <qarn2/features/EllipsoidalSurface.hpp>
#include <qarn2/features/MeshSurface.hpp>
#include <qarn2/spatial/BoundingVolume.hpp>

#include <gmock/gmock.h>
#include <support/hullChecks.hpp>
#include <support/pointSets.hpp>

using namespace qarn2::geom;
using namespace qarn2::test;
using testing::ElementsAre;

namespace {

constexpr double eps = zqf_get_eps();

// The fold adds the surfaces in argument order; without arguments it leaves a BRep that has no
// surfaces, which the failure test uses.
template <class... Surfaces>
std::shared_ptr<BRep> brepOf(Surfaces const&... surfaces) {
    auto brep = std::make_shared<BRep>();
    (brep->addSurface(surfaces), ...);
    return brep;
}

std::shared_ptr<BRep> cloud(std::vector<Vec3> const& points) {
    return brepOf(MeshSurface(PolygonSet(points)));
}

ConvexHullGraph hullOf(std::shared_ptr<BRep> const& brep) {
    ConvexHullGraph graph;
    EXPECT_TRUE(BoundingVolume().ConvexHull(brep, graph));
    return graph;
}

bool hasEmptyLists(ConvexHullGraph const& graph) {
    return graph.vertices.empty() && graph.adjacencyStart.empty() && graph.adjacencyCount.empty() &&
           graph.adjacency.empty() && graph.cornerVertices.empty();
}

} // namespace

TEST(ConvexHull, IsTheHullOfTheSampledSurfacesWhereverTheyLie) {
    struct Case {
        char const* name;
        std::shared_ptr<BRep> brep;
        std::size_t numVertices;
    };
    Case const cases[] = {
        {"cube", cloud(latticePoints(2)), 8},
        {"tube", brepOf(CylindricalSurface(0.5, 3.0)), 48},
        {"tube about a disk", brepOf(CircularSurface(0.4), CylindricalSurface(0.5, 3.0)), 48},
        {"sphere", brepOf(EllipsoidalSurface(2.0)), 162},
        {"ellipsoid", brepOf(EllipsoidalSurface(Vector3_T<Traced>(1e-3, 2.0, 30.0))), 162},
        {"sphere in a tube", brepOf(EllipsoidalSurface(0.5), CylindricalSurface(1.0, 2.0)), 48},
    };
    // The transform runs after each pass on the BRep held by the case, so the passes see zero, one
    // and two accumulated motions.
    for (auto const& [name, brep, numVertices] : cases)
        for (int moves = 0; moves < 3; ++moves, brep->transform(generalMotion())) {
            ConvexHullGraph const graph = hullOf(brep);
            EXPECT_TRUE(isHullOf(graph, *brep)) << name << " after " << moves << " moves";
            EXPECT_EQ(hullVertices(graph).size(), numVertices) << name << " after " << moves << " moves";
        }
}

TEST(ConvexHull, HoldsRandomAndNearlyCoplanarPoints) {
    auto const turnedLattice = cloud(latticePoints(6));
    turnedLattice->transform(generalMotion());

    for (auto const& brep : {cloud(randomPoints(2000)), cloud(latticePoints(6)), turnedLattice})
        EXPECT_TRUE(isHullOf(hullOf(brep), *brep));

    ConvexHullGraph const tetrahedron = hullOf(cloud({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}));
    EXPECT_FALSE(isHullOf(tetrahedron, latticePoints(2))) << "the check itself must be able to fail";
}

TEST(ConvexHull, MergesVerticesWithinARadiusThatGrowsWithTheSquareOfTheScale) {
    // The radius is 10 * eps * max(1, side * side): side 10 gives 1000 * eps, while side 0.01
    // stays at 10 * eps.
    for (auto const& [side, radius] : {std::pair{0.01, 10 * eps}, {1.0, 10 * eps}, {10.0, 1000 * eps}})
        for (double const gap : {0.9 * radius, 1.1 * radius}) {
            std::vector<Vec3> points = latticePoints(2, side);
            // This point is off the origin by gap along each axis. At 0.9 * radius its
            // straight-line distance is about 1.56 * radius and it must still merge, so the limit
            // applies per axis.
            points.emplace_back(-gap, gap, gap);
            ConvexHullGraph const graph = hullOf(cloud(points));
            EXPECT_EQ(hullVertices(graph), gap < radius ? latticePoints(2, side) : points) << side;
            // The box covers the extra point even when that point was merged away.
            EXPECT_EQ(graph.boxMin.coord(0).evaluate(), -gap);
            EXPECT_TRUE(isHullOf(graph, points));
        }
}

TEST(ConvexHull, FailsWithoutAVolumeAndLeavesTheGraphAlone) {
    std::vector<Vec3> withNaN = latticePoints(2), withInfinity = latticePoints(2);
    withNaN.emplace_back(0, NAN, 0);
    withInfinity.emplace_back(INFINITY, 0, 0);
    for (auto const& brep : {std::shared_ptr<BRep>(), brepOf(), cloud({{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}),
                             brepOf(CircularSurface()), cloud(std::vector(9, Vec3(1, 2, 3))), cloud(withNaN),
                             cloud(withInfinity)}) {
        ConvexHullGraph graph;
        graph.boxMax = {7, 7, 7};
        EXPECT_FALSE(BoundingVolume().ConvexHull(brep, graph));
        EXPECT_TRUE(hasEmptyLists(graph));
        EXPECT_TRUE(isNear(graph.boxMax, {7, 7, 7}));
    }

    ConvexHullGraph graph;
    auto const unbound = brepOf(EllipsoidalSurface(TracedValue<double>::parameter("r")));
    EXPECT_THROW(BoundingVolume().ConvexHull(unbound, graph), qarn2::Exception);
    // The last point is only eps from the first, within the merge radius, so no volume remains.
    // Unlike the cases above, this failure still leaves the box of the points in the graph.
    EXPECT_FALSE(BoundingVolume().ConvexHull(cloud({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, eps}}), graph));
    EXPECT_TRUE(hasEmptyLists(graph));
    EXPECT_EQ(Vec3(graph.boxMax, {}), Vec3(1, 1, eps));
}

TEST(ConvexHull, AppendsToAGraphThatHoldsAHull) {
    ConvexHullGraph graph = hullOf(cloud(latticePoints(2)));
    // The list holds all x, then all y, then all z, so the points are (0, 0, 0), (2, 0, 0), (0, 3,
    // 0) and (0, 0, 4).
    ASSERT_TRUE(BoundingVolume().ConvexHullFromPoints({0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4}, graph));
    EXPECT_EQ(hullVertices(graph).at(11), Vec3(0, 0, 4));
    // Starts count on from the cube's 36 entries (18 edges, each listed from both ends), but the
    // second eight corner entries number vertices within their own hull: 3 means the vertex at 8 +
    // 3 = 11.
    EXPECT_EQ(valuesOf(graph.adjacencyStart).at(8), 36);
    EXPECT_EQ(graph.adjacency.size(), 36u + 12u);
    EXPECT_THAT(valuesOf(graph.cornerVertices), ElementsAre(7, 6, 4, 5, 3, 2, 0, 1, 3, 3, 3, 3, 2, 2, 0, 1));
    EXPECT_TRUE(isNear(graph.boxMax, {2, 3, 4}));
}
