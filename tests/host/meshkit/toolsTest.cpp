/*
 * Checks the tools that merge and drop nodes, find neighbours and boundaries, make elements
 * quadratic and measure qualities and normals, against small tables worked by hand, closed forms
 * and a brute-force merge. The tools write to tables passed by reference and return a number above
 * 0 for success and below 0 for failure, so the tests look at it before they read a result. The
 * neighbour table must be made first, as both boundary tools read it. Expected lists run column by
 * column, the order in which values() flattens a table.
 */
#include <qarn2/host/meshkit/tools.hpp>

#include <gmock/gmock.h>
#include <support/meshChecks.hpp>
#include <support/surfaces.hpp>

#include <cmath>
#include <numeric>
#include <random>

namespace meshkit {
namespace {

using namespace qarn2::test;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;

template <class T>
std::vector<T> values(dense2D<T> const& table) {
    // A view can skip storage between its columns, as row_view(0, 3) of a table with six rows
    // does. The copy is packed, so its values can be read as one range.
    auto const own = table.copy();
    return {own.data(), own.data() + own.rows() * own.cols()};
}

template <class T>
std::vector<T> values(dense1D<T> const& list) {
    return {list.begin(), list.end()};
}

/// Two positive tetrahedra that share the face (1, 2, 3).
struct TwoTets {
    dense2D<double> positions{3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}};
    dense2D<unsigned> elements{4, {0, 1, 2, 3, 1, 2, 3, 4}};
};

/// Points packed in one small cube, or in clusters far apart as the nodes of a mesh's seams are; in both,
/// near points form chains.
TEST(KitTools, MergeAgreesWithBruteForce) {
    std::mt19937 random(1);
    // The coordinates are steps of 0.01. A tolerance of 0.011 joins neighbours along an axis but
    // not across a diagonal, 0.0141 apart, and 0.035 still reaches two steps along all three axes,
    // 0.0346. The square of 1e-320 is zero, yet coinciding nodes must merge.
    for (auto const& [tolerance, clustered] : {std::pair(0.0, false),
                                               {1e-320, false},
                                               {0.011, false},
                                               {0.035, false},
                                               {0.011, true},
                                               {0.025, true}}) {
        constexpr unsigned count = 3000;
        dense2D<double> positions(3, count);
        dense2D<unsigned> triangles(3, count / 3);
        std::array<double, 3> centre{};
        for (unsigned i = 0; i < count; ++i) {
            // Each corner starts with a node of its own, numbered in order, so after the merge the
            // triangles must read the same as `indices`.
            triangles.data()[i] = i;
            if (clustered && random() % 4 == 0)
                for (double& coordinate : centre)
                    coordinate = std::uniform_real_distribution<double>(-100, 100)(random);
            for (int axis = 0; axis < 3; ++axis)
                positions(axis, i) =
                    centre[axis] + (random() % 2 ? 0.01 : -0.01) * (random() % (clustered ? 3 : 8));
        }
        std::vector<unsigned> expected;
        for (unsigned i = 0; i < count; ++i) {
            auto const near = [&](unsigned j) {
                double const distance =
                    std::hypot(positions(0, i) - positions(0, j), positions(1, i) - positions(1, j),
                               positions(2, i) - positions(2, j));
                // The test for zero is needed at tolerance 0, where no distance is less than the
                // tolerance but coinciding nodes still merge.
                return distance == 0 || distance < tolerance;
            };
            unsigned j = 0;
            // A node goes to the first earlier node that is near and was itself kept; if there is
            // none, j reaches i and the node is kept. So chains do not run together: nodes at 0,
            // 0.01 and 0.02 with tolerance 0.011 give 0, 0, 2, because the third is near only to
            // the second, which is already merged.
            while (j < i && !(expected[j] == j && near(j)))
                ++j;
            expected.push_back(j);
        }
        dense1D<unsigned> indices;
        ASSERT_GT(tools::merge(positions, triangles, indices, tolerance, 0), 0);
        EXPECT_EQ(values(indices), expected) << tolerance;
        EXPECT_EQ(values(triangles), expected) << tolerance;
    }
}

TEST(KitTools, MergeWritesThroughAViewAndSimplifyLeavesSharedStorageAlone) {
    dense2D<double> positions(3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0});
    dense2D<unsigned> triangles(3, {0, 1, 2, 3, 6, 4, 5, 6, 3});
    dense1D<unsigned> indices;
    // The view holds the last two triangles. Nodes 3 and 4 coincide with 1 and 2, but only the
    // first triangle uses those, so the one merge is of 6 into 5.
    ASSERT_GT(tools::merge(positions, triangles.column_view(1, 2), indices, 0, 0), 0);
    auto const shared = triangles;
    ASSERT_GT(tools::simplify(positions, triangles, indices, 0), 0);
    EXPECT_THAT(values(shared), ElementsAre(0, 1, 2, 3, 5, 4, 5, 5, 3));

    // Over the whole table 3 now goes to 1 and 4 to 2. Simplifying drops the two unused nodes and
    // closes the gap, so 5 becomes 3, while the collapsed triangle stays as 3, 3, 1.
    ASSERT_GT(tools::merge(positions, triangles, indices, 0, 0), 0);
    ASSERT_GT(tools::simplify(positions, triangles, indices, 0), 0);
    EXPECT_THAT(values(indices), ElementsAre(0, 1, 2, no_index, no_index, 3));
    EXPECT_THAT(values(triangles), ElementsAre(0, 1, 2, 1, 3, 2, 3, 3, 1));
    EXPECT_THAT(values(positions), ElementsAre(0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0));
}

TEST(KitTools, TrianglesMeetPastCollapsedOnesAndBranchesFail) {
    dense2D<unsigned> neighbours, boundary;
    dense2D<unsigned> const triangles(3, {0, 1, 2, 1, 1, 2, 1, 3, 2});
    ASSERT_GT(tools::get_neighbors(triangles, triangle3, false, neighbours), 0);
    ASSERT_GT(tools::get_mesh_boundaries(triangles, neighbours, triangle3, boundary), 0);
    // An edge has the number of the corner opposite to it: edge 0 of triangle 0 joins nodes 1 and
    // 2. Triangle 2 lies across it, although the collapsed triangle 1 has the same two nodes.
    EXPECT_EQ(neighbours(0, 0), 2u);
    EXPECT_THAT(values(boundary), ElementsAre(2, 0, 0, 1, 3, 2, 1, 3));

    dense2D<unsigned> const fins(3, {0, 1, 2, 1, 0, 3, 0, 1, 4});
    EXPECT_LT(tools::get_neighbors(fins, triangle3, false, neighbours), 0);
    // Three triangles meet at the edge from 0 to 1. When branches are allowed, none of them
    // becomes a neighbour there, not even the two that run along the edge in opposite directions.
    ASSERT_GT(tools::get_neighbors(fins, triangle3, true, neighbours), 0);
    EXPECT_THAT(values(neighbours), testing::Each(no_index));
}

TEST(KitTools, BoundaryOfTetrahedraFacesOutward) {
    auto const [positions, tets] = TwoTets();
    dense2D<unsigned> neighbours, boundary;
    dense1D<unsigned> codes;
    unsigned divisor = 0;
    ASSERT_GT(tools::get_neighbors(tets, tetrahedron4, false, neighbours), 0);
    ASSERT_GT(tools::get_mesh_boundaries(tets, neighbours, tetrahedron4, boundary), 0);
    // A code is the tetrahedron times `divisor` plus the face, which is numbered by its opposite
    // corner. Tetrahedron 0 lacks face 0 and tetrahedron 1 lacks face 3, since these are the
    // shared one.
    ASSERT_GT(tools::get_mesh_bounding_elements(tets, neighbours, tetrahedron4, codes, divisor), 0);
    EXPECT_THAT(values(neighbours),
                ElementsAre(1, no_index, no_index, no_index, no_index, no_index, no_index, 0));
    EXPECT_THAT(values(boundary.column_view(0, 1)), ElementsAre(0, 3, 2));
    EXPECT_EQ(fillingFault(positions, tets, boundary), "");
    EXPECT_THAT(values(codes), ElementsAre(1, 2, 3, divisor, divisor + 1, divisor + 2));
}

// The mid-edge nodes follow the corners in the order of `edges`. Comparing twice the node with the
// sum of the ends allows an exact test, because doubling does not round.
void expectMidEdgeNodes(dense2D<double> const& positions, dense2D<unsigned> const& elements,
                        std::vector<std::array<unsigned, 2>> const& edges) {
    std::size_t const corners = elements.rows() - edges.size();
    for (std::size_t e = 0; e < elements.cols(); ++e)
        for (std::size_t i = 0; i < edges.size(); ++i)
            for (int axis = 0; axis < 3; ++axis)
                ASSERT_EQ(2 * positions(axis, elements(corners + i, e)),
                          positions(axis, elements(edges[i][0], e)) +
                              positions(axis, elements(edges[i][1], e)));
}

TEST(KitTools, QuadraticElementsShareTheirMidEdgeNodes) {
    auto sphere = icosphere(1);
    auto const linear = sphere.triangles;
    ASSERT_GT(tools2d::convert_T3(sphere.positions, sphere.triangles, 1, 0), 0);
    EXPECT_EQ(sphere.positions.cols(), 42u + 120u);
    EXPECT_EQ(values(sphere.triangles.row_view(0, 3)), values(linear));
    expectMidEdgeNodes(sphere.positions, sphere.triangles, {{1, 2}, {2, 0}, {0, 1}});

    auto [positions, tets] = TwoTets();
    ASSERT_GT(tools3d::convert_TH4(positions, tets, 1, 0, 0, {}, {}), 0);
    // Two tetrahedra have six edges each and share the three of their common face, which leaves
    // nine.
    EXPECT_EQ(positions.cols(), 5u + 9u);
    expectMidEdgeNodes(positions, tets, {{1, 2}, {2, 0}, {0, 1}, {0, 3}, {1, 3}, {2, 3}});
    // The elements now have ten rows, so converting them again must fail.
    EXPECT_LT(tools3d::convert_TH4(positions, tets, 1, 0, 0, {}, {}), 0);
}

TEST(KitTools, QualitiesMatchClosedForms) {
    auto const positions = TwoTets().positions;
    dense1D<double> qualities;
    dense2D<unsigned> const tets(4, {1, 2, 3, 4, 2, 1, 3, 4, 0, 1, 2, 3, 0, 0, 0, 0});
    // The values are those of the inscribed radius over the longest edge, scaled to 1 for a
    // regular element. Swapping two nodes of a tetrahedron flips the sign, and one collapsed to a
    // point gives 0, not NaN. The same columns cut to three rows serve as triangles, whose quality
    // has no sign.
    ASSERT_GT(tools::shape_qualities(positions, tets, tetrahedron4, qualities), 0);
    EXPECT_THAT(values(qualities), Pointwise(DoubleNear(1e-15), {-1.0, 1.0, 1 - std::sqrt(3.0), 0.0}));
    ASSERT_GT(tools::shape_qualities(positions, tets.row_view(0, 3), triangle3, qualities), 0);
    EXPECT_THAT(values(qualities),
                Pointwise(DoubleNear(1e-15), {1.0, 1.0, std::sqrt(6.0) - std::sqrt(3.0), 0.0}));
}

TEST(KitTools, NormalsAtTheCornersOfACubeFollowItsDiagonals) {
    auto const cube = extrude({{{0, 0}, {2, 0}, {2, 2}, {0, 2}}}, 2);
    dense2D<double> normals;
    ASSERT_GT(tools2d::normals(cube.positions, cube.triangles, 1.0, true, normals), 0);
    // The centre is (1, 1, 1), so the corner (2, 0, 2) expects (1, -1, 1) / √3. A corner can touch
    // one or two triangles of a face, and a plain sum over triangles would lean towards the faces
    // with two.
    auto expected = values(cube.positions);
    for (double& coordinate : expected)
        coordinate = (coordinate - 1) / std::sqrt(3.0);
    EXPECT_THAT(values(normals), Pointwise(DoubleNear(1e-15), expected));
}

TEST(KitTools, MeasuresServeAnyScale) {
    // Squares of such lengths still fit in a double, but products of four do not: they would
    // vanish or become infinite.
    for (double const scale : {1e-150, 1e150}) {
        auto const ball = moved(icosphere(0), 0, scale);
        dense1D<double> qualities;
        dense2D<double> normals;
        ASSERT_GT(tools::shape_qualities(ball.positions, ball.triangles, triangle3, qualities), 0);
        ASSERT_GT(tools2d::normals(ball.positions, ball.triangles, 1.0, true, normals), 0);
        EXPECT_THAT(values(qualities), testing::Each(DoubleNear(1, 1e-14)));
        EXPECT_THAT(values(normals), Pointwise(DoubleNear(1e-14), values(icosphere(0).positions)));
    }
}

/// An interrupt handler that says to stop from its `stopAt`th call on.
struct LateInterrupt {
    static inline unsigned calls = 0;
    static inline unsigned stopAt = 0;
    // Goes on saying stop after the first time, so a tool that asks again while it backs out gets
    // the same answer.
    static bool poll(double) { return ++calls >= stopAt; }
};

TEST(KitTools, MergingAndSimplifyingStopWhenInterruptedAndChangeNothing) {
    // Nodes that all coincide, and one that no triangle uses, so that either tool would change everything.
    constexpr unsigned count = 9000;
    dense2D<double> positions(3, count + 1);
    dense2D<unsigned> triangles(3, count / 3);
    std::iota(triangles.data(), triangles.data() + count, 0u);
    auto const before = std::pair(values(positions), values(triangles));
    for (bool const merging : {true, false}) {
        // Stopped at each poll in turn, until one that comes too late.
        for (LateInterrupt::stopAt = 1;; ++LateInterrupt::stopAt) {
            LateInterrupt::calls = 0;
            auto nodes = positions.copy();
            auto elements = triangles.copy();
            dense1D<unsigned> indices{7};
            int const result = merging ? tools::merge(nodes, elements, indices, 0.1, 0, LateInterrupt::poll)
                                       : tools::simplify(nodes, elements, indices, 0, LateInterrupt::poll);
            if (result > 0)
                break;
            // Holds even for a stop at the last poll, so the tools may write their results only
            // once they have polled for the last time.
            ASSERT_EQ(std::pair(values(nodes), values(elements)), before)
                << (merging ? "merge" : "simplify") << " stopped at poll " << LateInterrupt::stopAt;
            ASSERT_THAT(values(indices), ElementsAre(7));
        }
        // The loop ends one past the last poll that could stop the tool, so this asks for at least
        // ten polls.
        EXPECT_GT(LateInterrupt::stopAt, 10u) << "polls of " << (merging ? "merge" : "simplify");
    }
}

TEST(KitTools, BadArraysFail) {
    auto [positions, tets] = TwoTets();
    // The nodes are numbered 0 to 4, so 5 is the first number out of range.
    dense2D<unsigned> stray(3, {0, 1, 5}), table;
    dense1D<unsigned> indices;
    dense1D<double> qualities;
    dense2D<double> normals;
    EXPECT_LT(tools::merge(positions, stray, indices, 0, 0), 0);
    EXPECT_LT(tools::merge(positions, tets, indices, NAN, 0), 0);
    EXPECT_LT(tools::simplify(positions, stray, indices, 0), 0);
    EXPECT_LT(tools::shape_qualities(positions, stray, triangle3, qualities), 0);
    // This tool gets no positions and cannot know how many nodes there are; what it can refuse is
    // a table of three rows given as tetrahedra.
    EXPECT_LT(tools::get_neighbors(stray, tetrahedron4, false, table), 0);
    EXPECT_LT(tools::get_mesh_boundaries(tets, {}, tetrahedron4, table), 0);
    EXPECT_LT(tools2d::convert_T3(positions, stray, 1, 0), 0);
    EXPECT_LT(tools2d::normals(positions, stray, 1, true, normals), 0);
    positions(1, 4) = INFINITY;
    EXPECT_LT(tools::merge(positions, tets, indices, 0, 0), 0);
}

} // namespace
} // namespace meshkit
