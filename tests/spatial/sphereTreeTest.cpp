/*
 * Checks the octree that shares out points among cells, the tree of bounding spheres made from it,
 * and the flat lists into which that tree is written. Recursive helpers walk a finished tree and
 * test each cell against the original points, which cells refer to by position. Other tests pin
 * exact results for small inputs: octant numbering, extreme limits, sphere sizes, the choice of
 * the starting pair and the order of the lists.
 */
#include <qarn2/spatial/SphereTreeBuilder.hpp>
#include <qarn2/spatial/SphereTreeGraph.hpp>

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <support/hullChecks.hpp>
#include <support/pointSets.hpp>

#include <climits>
#include <numeric>

using namespace qarn2::geom;
using namespace qarn2::test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using Positions = std::vector<std::size_t>;

Positions allPositions(std::vector<Vec3> const& points) {
    Positions positions(points.size());
    std::iota(positions.begin(), positions.end(), 0);
    return positions;
}

/// Checks that the children share out the cell's points, and that each box holds its own.
void expectPartition(OcTreeCell const& cell, std::vector<Vec3> const& points, int levelsLeft) {
    // The slack absorbs rounding in the centre and half size of nested cells.
    Vec3 const reach = cell.halfSize + Vec3(1, 1, 1) * 1e-15;
    for (std::size_t const i : cell.pointIndices)
        ASSERT_TRUE(cell.center - reach <= points[i] && points[i] <= cell.center + reach);
    // A cell has children exactly when it holds more than five points and is not on the last
    // level, so this helper fits only trees built with a limit of five points.
    ASSERT_EQ(countChildCells(cell) > 0, levelsLeft > 1 && cell.pointIndices.size() > 5);

    Positions shared;
    for (auto const& child : cell.children)
        if (child) {
            expectPartition(*child, points, levelsLeft - 1);
            EXPECT_TRUE(isNear(child->halfSize, cell.halfSize / 2.0, 0));
            shared.insert(shared.end(), child->pointIndices.begin(), child->pointIndices.end());
        }
    // After sorting, the children's lists together must equal the cell's own list, so a point that
    // is lost or given to two children shows up. A leaf contributes nothing and passes as empty.
    std::sort(shared.begin(), shared.end());
    EXPECT_TRUE(shared.empty() || shared == cell.pointIndices);
}

// Points that are not finite may lie outside, but must not spoil the centre. Children have to fill
// the first childCount slots without gaps, because the loop dereferences these slots directly.
void expectSpheresHoldPoints(SphereTreeCell const& cell, std::vector<Vec3> const& points) {
    ASSERT_TRUE(cell.center.isFinite());
    for (std::size_t const i : cell.pointIndices)
        ASSERT_TRUE(!points[i].isFinite() || (points[i] - cell.center).norm() <= cell.radius);
    ASSERT_EQ(countChildCells(cell), cell.childCount);
    for (int i = 0; i < cell.childCount; ++i)
        expectSpheresHoldPoints(*cell.children[i], points);
}

std::vector<Vector3_T<Traced>> traced(std::vector<Vec3> const& points) {
    std::vector<Vector3_T<Traced>> constants;
    for (Vec3 const& point : points)
        constants.push_back(traceable(point));
    return constants;
}

} // namespace

TEST(OcTree, SharesOutThePointsUntilACellIsSmallOrDeepEnough) {
    // Five points still fit into one cell and six force a split. The lattice puts points on the
    // splitting planes.
    for (auto const& points : {randomPoints(5), randomPoints(6), randomPoints(900), latticePoints(9)}) {
        auto const root = OcTreeBuilder(points).buildTree();
        EXPECT_EQ(root->pointIndices, allPositions(points));
        expectPartition(*root, points, 3);
        expectPartition(*OcTreeBuilder(points, 9, 5).buildTree(), points, 9);
    }
}

TEST(OcTree, NumbersOctantsByBitsAndSendsPointsOnAPlaneToTheNegativeSide) {
    std::vector<Vec3> points = latticePoints(2);
    // Bits 0, 1 and 2 of an octant stand for the upper half in x, y and z. Point 8 lies on all
    // three planes and goes to octant 0. Point 9 counts as upper in x, because NaN is not below
    // the plane, as lower in y and as upper in z, giving 1 + 4 = 5.
    points.insert(points.end(), {{0.5, 0.5, 0.5}, {NAN, 0.5, 1}});
    auto const root = OcTreeBuilder(points).buildTree();
    EXPECT_EQ(countCells(*root), 9u);
    EXPECT_THAT(root->children[0]->pointIndices, ElementsAre(0, 8));
    EXPECT_THAT(root->children[5]->pointIndices, ElementsAre(5, 9));
    EXPECT_EQ(root->children[6]->center, Vec3(0.25, 0.75, 0.75));
}

TEST(OcTree, TakesAnyLimits) {
    struct Case {
        std::size_t numPoints;
        int maxDepth, maxPointsPerCell;
        std::size_t numCells;
    };
    // Identical points all fall into the same octant, so a tree that keeps splitting is a chain
    // with one cell per level: nine points and three levels give 3 cells. With a depth of 0, four
    // points still get a root while five get none, although the limit is five in both cases. The
    // last case shows that the depth is capped at 1024 levels.
    for (auto const& [numPoints, maxDepth, maxPointsPerCell, numCells] : {Case{0, 3, 5, 1},
                                                                          {0, 3, 0, 1},
                                                                          {4, 0, 5, 1},
                                                                          {5, 0, 5, 0},
                                                                          {9, -1, 5, 0},
                                                                          {9, 0, -1, 1},
                                                                          {9, 3, 5, 3},
                                                                          {9, 100, 5, 100},
                                                                          {1, INT_MAX, 0, 1024}}) {
        std::vector<Vec3> const identical(numPoints, {1, 2, 3});
        SphereTreeBuilder builder(identical, maxDepth, maxPointsPerCell);
        auto const root = builder.buildTree();
        SCOPED_TRACE(testing::Message()
                     << numPoints << " points, limits " << maxDepth << ' ' << maxPointsPerCell);
        EXPECT_EQ(builder.octreeRoot() ? countCells(*builder.octreeRoot()) : 0, numCells);
        EXPECT_EQ(root ? countCells(*root) : 0, numCells);
        // The points coincide, so the radius must be exactly 0.
        EXPECT_EQ(root ? root->radius : 0, 0);
    }
}

TEST(SphereTree, EverySphereHoldsItsFinitePoints) {
    for (auto const& [name, points] : hardPointSets(1000)) {
        SCOPED_TRACE(name);
        expectSpheresHoldPoints(*SphereTreeBuilder(points, 6, 2).buildTree(), points);
    }
}

TEST(SphereTree, TakesTheSmallerOfRittersSphereAndTheBoxs) {
    struct Case {
        char const* name;
        std::vector<Vec3> points;
        Vec3 center;
        double radius;
    };
    // In the third case the pair on x gives radius 4 about the origin. The point at distance 5
    // widens this to (4 + 5) / 2 = 4.5 and pulls the centre 0.5 towards it; the sphere around the
    // box would need about 4.72. For the cube, half the box's diagonal is the smaller choice.
    Case const cases[] = {
        {"one point", {{1, 2, 3}}, {1, 2, 3}, 0},
        {"a diameter", {{0, 0, 0}, {2, 3, 6}}, {1, 1.5, 3}, 3.5},
        {"grown once", {{-4, 0, 0}, {4, 0, 0}, {0, 5, 0}}, {0, 0.5, 0}, 4.5},
        {"after strays", {{NAN, 0, 0}, {-4, 0, 0}, {4, 0, 0}, {0, INFINITY, 0}, {0, 5, 0}}, {0, 0.5, 0}, 4.5},
        {"the box", latticePoints(2), {0.5, 0.5, 0.5}, std::sqrt(0.75)},
    };
    for (auto const& [name, points, center, radius] : cases) {
        // A depth of 1 keeps the root alone, even for the eight points of the cube.
        auto const root = SphereTreeBuilder(points, 1, 5).buildTree();
        EXPECT_TRUE(isNear(root->center, center)) << name;
        EXPECT_NEAR(root->radius, radius, 1e-15) << name;
    }
}

TEST(SphereTree, StartsFromTheWidestPairOrElseThatOfX) {
    // An axis is chosen only if its pair is wider than both others; any tie for the widest falls
    // back to x. That is why (1, 2, 2) expects axis 0, although x has the narrowest pair.
    for (auto const& [reach, axis] :
         {std::pair{Vec3(1, 2, 1), 1u}, {{1, 2, 3}, 2}, {{2, 2, 1}, 0}, {{1, 2, 2}, 0}}) {
        std::vector<Vec3> points;
        // Each axis adds its positive point and then its negative one, so axis 1 has positions 2
        // and 3. The second round repeats the points at positions 6 to 11, and the earlier ones
        // must be kept.
        for (Vec3 const& unit : {Vec3::I, Vec3::J, Vec3::K, Vec3::I, Vec3::J, Vec3::K})
            points.insert(points.end(), {reach * unit, -reach * unit});
        std::size_t lower = 99, upper = 99;
        SphereTreeBuilder(points, 3, 5).maxAxialSeparatedPoints(allPositions(points), lower, upper);
        EXPECT_EQ(upper, 2 * axis);
        EXPECT_EQ(lower, 2 * axis + 1);
    }
}

TEST(SphereTreeGraph, ListsCellsDepthFirstAndKeepsEarlierChildrenAndPoints) {
    std::vector<Vec3> points;
    for (double const x : {8, 0, 3, 1, 4, 0, 2})
        points.emplace_back(x, 0, 0);
    SphereTreeGraph graph;
    buildSphereTreeGraph(traced(points), graph);
    // The root splits at x = 4 and its lower child at x = 2, as six points are still too many. A
    // cell's children are listed as a block before the descent, hence 1, 4 and then 2, 3. Only
    // leaves list points; inner cells have a start of -1.
    EXPECT_THAT(valuesOf(graph.centers), ElementsAre(4, 0, 0, 2, 0, 0, 1, 0, 0, 3.5, 0, 0, 8, 0, 0));
    EXPECT_THAT(valuesOf(graph.radii), ElementsAre(4, 2, 1, 0.5, 0));
    EXPECT_THAT(valuesOf(graph.childStart), ElementsAre(0, 2, 4, 4, 4));
    EXPECT_THAT(valuesOf(graph.childCount), ElementsAre(2, 2, 0, 0, 0));
    EXPECT_THAT(valuesOf(graph.children), ElementsAre(1, 4, 2, 3));
    EXPECT_THAT(valuesOf(graph.pointCount), ElementsAre(0, 0, 4, 2, 1));
    EXPECT_THAT(valuesOf(graph.pointStart), ElementsAre(-1, -1, 0, 4, 6));
    EXPECT_THAT(valuesOf(graph.points), ElementsAre(1, 3, 5, 6, 2, 4, 0));

    // Cell lists are replaced by the new tree's single empty cell, but children and points only
    // grow, so the new starts are 4 and 7, the lengths left by the first build.
    buildSphereTreeGraph({}, graph);
    EXPECT_THAT(valuesOf(graph.centers), ElementsAre(0, 0, 0));
    EXPECT_THAT(valuesOf(graph.radii), ElementsAre(0));
    EXPECT_THAT(valuesOf(graph.childStart), ElementsAre(4));
    EXPECT_THAT(valuesOf(graph.childCount), ElementsAre(0));
    EXPECT_THAT(valuesOf(graph.pointCount), ElementsAre(0));
    EXPECT_THAT(valuesOf(graph.pointStart), ElementsAre(7));
}

TEST(SphereTreeGraph, IsFoundByItsPlainNameAndPassesOnAnUnboundParameter) {
    // The lookup by name carries no type, so the cast takes the signature from the declaration.
    auto const build =
        reinterpret_cast<decltype(&buildSphereTreeGraph)>(dlsym(RTLD_DEFAULT, "buildSphereTreeGraph"));
    ASSERT_NE(build, nullptr);
    SphereTreeGraph graph;
    EXPECT_THROW(build({{TracedValue<double>::parameter("x"), 0.0, 0.0}}, graph), qarn2::Exception);
    // The exception must come before any cell is written to the graph.
    EXPECT_THAT(graph.radii, IsEmpty());
}
