/*
 * Fills closed surfaces with tetrahedra and checks the meshes, the refusals, the interruption and
 * the repeatability over scales and threads. A test makes a surface, hands it to a Filling,
 * changes the settings or the input where it needs to, and runs. A run starts again from the
 * input, so one Filling can serve several runs in a row. Where a mesh is expected, the tests
 * mostly go through runAndCheck(), whose empty string means that no check failed; where a refusal
 * is expected, they call run() and compare the error code.
 */
#include "remeshing.hpp"

#include <qarn2/host/meshkit/connectivity.hpp>
#include <qarn2/host/meshkit/tetramesh.hpp>

#include <gtest/gtest.h>
#include <support/meshChecks.hpp>
#include <support/threads.hpp>

#include <functional>
#include <map>
#include <numeric>
#include <random>

namespace qarn2::test {
namespace {

using namespace meshkit;
using namespace meshkit::detail;

/// A run of the tetrahedral mesher, by default at 0.04 of the diagonal.
struct Filling {
    // The size is a length fixed once from the surface given here: a diagonal of 5 makes it 0.2.
    // Replacing `input` later does not change it.
    explicit Filling(Surface surface) : input(std::move(surface)) {
        mesher.settings.target_size = 0.04 * input.diagonal();
    }

    int run() {
        data = {input.positions, input.triangles, {}};
        mesher.run(data);
        return data.error_code;
    }

    /// Runs, and returns in words the first broken promise, or an empty string.
    std::string runAndCheck() {
        // Copied out before the run, since `data` starts on the same storage as `input`. A mesher
        // that wrote in place would change both, and comparing the two afterwards would show
        // nothing.
        auto const given = to_points(input.positions);
        if (run() != success)
            return "error code " + std::to_string(data.error_code);
        auto const points = to_points(data.positions);
        // New nodes may only follow the given ones. With 42 nodes given and 50 returned, nodes 0
        // to 41 must be exactly equal and in the same order, and 42 to 49 count as new.
        if (to_points(input.positions) != given || !std::equal(given.begin(), given.end(), points.begin()))
            return "the given nodes have changed";
        std::vector<bool> used(points.size());
        for (auto const& nodes : to_elements<4>(data.tetrahedra))
            for (unsigned node : nodes)
                used[node] = true;
        // Looks only past the given nodes, because the input may hold nodes that no triangle uses.
        if (std::count(used.begin() + given.size(), used.end(), false) > 0)
            return "a new node is not used";
        return fillingFault(data.positions, data.tetrahedra, input.triangles);
    }

    TetMeshMeasures measures() const { return measureTetMesh(data.positions, data.tetrahedra); }

    /// Of the tetrahedra whose first node lies between these distances from the origin.
    double meanEdgeBetween(double inner, double outer) const {
        auto tets = to_elements<4>(data.tetrahedra);
        auto const isElsewhere = [&](tetrahedron const& nodes) {
            double const distance = norm(position_of(data.positions, nodes[0]));
            return distance < inner || distance > outer;
        };
        tets.erase(std::remove_if(tets.begin(), tets.end(), isElsewhere), tets.end());
        return measureTetMesh(data.positions, to_table(tets)).meanEdge;
    }

    Surface input;
    tetramesh::mesher mesher;
    tetramesh::mesher::data_type data;
};

Surface remeshed(Surface const& solid, bool hardEdges) {
    Remeshing run(solid);
    if (hardEdges)
        run.data.hard_edges = solid.faceOutlines();
    // EXPECT rather than ASSERT, because ASSERT can only stand in a function that returns nothing.
    // After a failure the surface is still returned.
    EXPECT_EQ(run.run(), success);
    return {run.data.positions, run.data.triangles, {}};
}

/// A regular prism with its top turned against its bottom, which for one sense leaves no tetrahedra on its
/// nodes.
Surface twistedPrism(int corners, double angle) {
    Surface prism = extrude({regularPolygon(corners, 1)}, 1);
    for (std::size_t node = 0; node < prism.positions.cols(); ++node) {
        auto const [x, y, z] = position_of(prism.positions, node);
        // The turn grows with the height: nodes at z = 0 stay, and those at z = 1 turn by the
        // whole angle. An angle of 0.5 takes a top node at (1, 0) to about (0.88, 0.48). The
        // triangles stay as they are, so the sign decides whether the diagonals of the sides bend
        // in or out.
        double const c = std::cos(angle * z), s = std::sin(angle * z);
        set_position(prism.positions, node, {c * x - s * y, s * x + c * y, z});
    }
    return prism;
}

/// The same surface with its nodes numbered in a random order.
Surface shuffled(Surface const& surface) {
    std::vector<unsigned> number(surface.positions.cols());
    std::iota(number.begin(), number.end(), 0u);
    std::shuffle(number.begin(), number.end(), std::minstd_rand());
    // The triangles are copied because the renumbering below writes into them, and a plain copy of
    // the table would share its storage with `surface`.
    Surface result{{3, surface.positions.cols()}, surface.triangles.copy(), surface.faces};
    for (std::size_t node = 0; node < number.size(); ++node)
        set_position(result.positions, number[node], position_of(surface.positions, node));
    for (std::size_t t = 0; t < result.triangles.cols(); ++t)
        for (std::size_t corner = 0; corner < 3; ++corner)
            result.triangles(corner, t) = number[result.triangles(corner, t)];
    return result;
}

Surface hollowBall(int level, double inner) {
    return joined(icosphere(level), insideOut(moved(icosphere(level), 0, inner)));
}

class TetMesherQuality : public testing::TestWithParam<std::string> {};

TEST_P(TetMesherQuality, ReachesTheTargetsWithAndWithoutHardEdges) {
    std::string const& name = GetParam();
    Filling run(remeshed(standardSolid(name), false));
    ASSERT_EQ(run.runAndCheck(), "");
    EXPECT_GE(run.measures().smallestDihedral, name == "i_beam" ? 13 : 15);
    EXPECT_GE(run.measures().meanQuality, name == "i_beam" || name == "plate" ? 0.62 : 0.72);
    EXPECT_LE(run.measures().longestEdge, 2 * run.mesher.settings.target_size);

    Filling tracked(remeshed(standardSolid(name), true));
    ASSERT_EQ(tracked.runAndCheck(), "");
    EXPECT_GE(tracked.measures().smallestDihedral, 10);
}

INSTANTIATE_TEST_SUITE_P(StandardSolids, TetMesherQuality, testing::ValuesIn(standardSolidNames()),
                         [](auto const& info) { return info.param; });

TEST(TetMesher, KeepsHardBoundariesInAnyPlace) {
    PlanarLoop const ring = regularPolygon(9, 1, {1.3, 0}),
                     star{{2, 0}, {0.1, 0.1}, {0, 3}, {-0.1, 0.05}, {-1, -1}, {0, -0.1}};
    // Only the positions of the joined pair are kept. The triangles still use the first 42 nodes,
    // and the other 42, about 1e300 from the origin, belong to none, so a mesher that took its
    // scale from them would lose the ball.
    Surface spare = icosphere(1);
    spare.positions = joined(spare, moved(spare, 0, 1e300)).positions;
    std::map<std::string, Surface> const solids{
        {"twisted one way", twistedPrism(3, 0.5)},
        {"twisted the other way", twistedPrism(3, -0.5)},
        {"twisted with many corners", twistedPrism(17, -0.3)},
        {"spiky", extrude({star}, 7)},
        {"foil", extrude({star}, 1e-6)},
        {"thin tube of slivers", extrude({regularPolygon(60, 1), reversed(regularPolygon(60, 0.995))}, 5)},
        {"torus with a cavity", revolve({ring, reversed(regularPolygon(9, 0.95, {1.3, 0}))}, 1, 20)},
        {"pinched at the axis", revolve({{{0, 0}, {1, -1}, {1, 1}}}, 1, 16)},
        {"ball in a hollow ball", joined(hollowBall(2, 0.6), moved(icosphere(1), 0, 0.5))},
        {"all but touching", joined(extrude({star}, 1), moved(extrude({ring}, 1), 0, 1, {0, 0, 1 + 1e-6}))},
        {"inside out", insideOut(hollowBall(1, 0.5))},
    };
    // The second placing turns, shrinks and shifts the solid, so that after rounding its flat
    // faces are only nearly flat. The target size shrinks along, as Filling takes it from the
    // placed surface.
    for (auto const& [name, solid] : solids)
        for (Surface const& placed : {solid, moved(solid, 0.7, 1e-3, {1, -2, 3})})
            EXPECT_EQ(Filling(placed).runAndCheck(), "") << name;

    // Nodes that no triangle uses, and any order of the nodes.
    Filling withSpareNodes(shuffled(spare));
    withSpareNodes.mesher.settings.target_size = 0.4;
    EXPECT_EQ(withSpareNodes.runAndCheck(), "");
}

TEST(TetMesher, AddsNoNodesWhenAskedNotToUnlessItMust) {
    auto const addedNodes = [](Surface const& solid) {
        Filling run(solid);
        run.mesher.settings.boundary_nodes_only = true;
        EXPECT_EQ(run.runAndCheck(), "");
        return run.data.positions.cols() - solid.positions.cols();
    };
    // The given nodes are kept, so the difference of the counts is the number added. The sum over
    // both senses below saves saying which of them is the one that needs a node.
    EXPECT_EQ(addedNodes(icosphere(2)), 0u);
    // Three sides twisted alike make Schönhardt's polyhedron in one of the two senses.
    EXPECT_GT(addedNodes(twistedPrism(3, 0.5)) + addedNodes(twistedPrism(3, -0.5)), 0u);
}

TEST(TetMesher, GradesFromTheSurfacesSizeToTheTarget) {
    Surface const ball = icosphere(3);
    double const atSurface = measureSurface(ball.positions, ball.triangles).medianEdge;
    for (auto const& [target, gradation] : {std::pair(0.3, 0.5), {0.08, 0.2}, {infinity, 0.2}, {0.3, 0.0}}) {
        Filling run(ball);
        run.mesher.settings.target_size = target;
        run.mesher.settings.gradation = gradation;
        ASSERT_EQ(run.runAndCheck(), "");
        EXPECT_GE(run.measures().smallestDihedral, 20);
        for (double depth : {0.15, 0.65}) {
            // The size may move away from the surface's by at most the gradation times the depth,
            // and stops at the target. If the surface has 0.14, a target of 0.3 at gradation 0.5
            // gives 0.14 + 0.075 = 0.215 at depth 0.15 and the full 0.3 at depth 0.65. Gradation 0
            // keeps 0.14 throughout.
            double const wanted =
                std::clamp(target, atSurface - gradation * depth, atSurface + gradation * depth);
            // Edges in space are a tenth longer than the size, and a band holds only a layer or two.
            EXPECT_NEAR(run.meanEdgeBetween(0.85 - depth, 1.15 - depth) / wanted, 1.05, 0.25)
                << target << " at " << gradation << ", depth " << depth;
        }
    }
}

TEST(TetMesher, GivesTheSameMeshAtAnyScale) {
    auto const tetsAt = [](double scale) {
        Filling run(moved(icosphere(2), 0, scale));
        run.mesher.settings.target_size = 0.25 * scale;
        EXPECT_EQ(run.run(), success);
        return to_elements<4>(run.data.tetrahedra);
    };
    // A power of two changes only the exponents, so the same roundings occur and the tetrahedra
    // must be identical. Squared lengths would leave the range of a double at these scales, unless
    // the mesher first brings the coordinates to a scale of its own.
    EXPECT_EQ(tetsAt(0x1p-900), tetsAt(1));
    EXPECT_EQ(tetsAt(0x1p900), tetsAt(1));
    // Rounding decides ties differently at other scales.
    EXPECT_NEAR(tetsAt(1e-3).size(), tetsAt(1).size(), 0.05 * tetsAt(1).size());
}

TEST(TetMesher, RefusesBadInputAndLeavesNoMesh) {
    struct Case {
        char const* name;
        error_code expected;
        std::function<void(Filling&)> spoil;
    };
    Surface const ball = icosphere(1);
    // The ball has 42 nodes and 80 triangles, so 42 is the first node number out of range, and
    // column_view(1, 79) opens the surface by leaving out triangle 0. A case spoils a Filling that
    // is already made, so the target size stays that of the whole ball unless the case sets it.
    Case const cases[] = {
        {"negative size", bad_settings, [](Filling& f) { f.mesher.settings.target_size = -1; }},
        {"size not a number", bad_settings, [](Filling& f) { f.mesher.settings.target_size = NAN; }},
        {"gradation not a number", bad_settings, [](Filling& f) { f.mesher.settings.gradation = NAN; }},
        {"tiny size", too_many_elements, [](Filling& f) { f.mesher.settings.target_size = 1e-4; }},
        {"least size", too_many_elements, [](Filling& f) { f.mesher.settings.target_size = 5e-324; }},
        {"node out of range", bad_input, [](Filling& f) { f.input.triangles(1, 7) = 42; }},
        {"infinite coordinate", bad_input, [](Filling& f) { f.input.positions(2, 3) = INFINITY; }},
        {"two rows", bad_input, [](Filling& f) { f.input.triangles = f.input.triangles.row_view(0, 2); }},
        {"empty", unfit_surface, [](Filling& f) { f.input = {}; }},
        {"open", unfit_surface, [](Filling& f) { f.input.triangles = f.input.triangles.column_view(1, 79); }},
        {"one reversed", unfit_surface,
         [](Filling& f) { std::swap(f.input.triangles(0, 5), f.input.triangles(1, 5)); }},
        {"all in one point", unfit_surface,
         [](Filling& f) {
             f.input.positions = {3, 42, 1.0};
         }},
        {"subnormal", unfit_surface, [&](Filling& f) { f.input = moved(ball, 0, 1e-315); }},
        {"solid in a solid", unfit_surface, [&](Filling& f) { f.input = joined(ball, moved(ball, 0, 0.5)); }},
        {"cavity outside", unfit_surface,
         [&](Filling& f) {
             f.input = joined(ball, insideOut(moved(ball, 0, 0.5, {3, 0, 0})));
         }},
        {"overlapping", self_intersection,
         [&](Filling& f) {
             f.input = joined(ball, moved(ball, 1, 1, {1, 0, 0}));
         }},
        {"flat", self_intersection,
         [](Filling& f) {
             // Two triangles back to back. Their edges pair up in opposite directions, so the
             // surface is closed, but the two lie on each other, which counts as a crossing and
             // not as an unfit surface.
             f.input.triangles = {3, {0, 1, 2, 2, 1, 0}};
         }},
    };
    for (auto const& [name, expected, spoil] : cases) {
        Filling run(icosphere(1));
        spoil(run);
        EXPECT_EQ(run.run(), expected) << name;
        EXPECT_TRUE(run.data.tetrahedra.empty()) << name;
        // Compares the storage and not the values: after a refusal the data must still hold the
        // input's own table.
        EXPECT_EQ(run.data.positions.data(), run.input.positions.data()) << name;
    }
}

TEST(TetMesher, StopsAtOnceWhenInterrupted) {
    static int polls, stopAt;
    Filling run(icosphere(3));
    // Says stop at one poll only. A mesher that went on after it would poll again, and the count
    // would pass `stopAt`. With `stopAt` at 0 no poll matches, so the first run goes through and
    // counts them.
    run.mesher.settings.interrupt = [](double) { return ++polls == stopAt; };
    polls = stopAt = 0;
    ASSERT_EQ(run.run(), success);
    int const total = polls;
    EXPECT_GT(total, 50);
    for (int step = 0; step <= 8; ++step) {
        polls = 0;
        // Spreads the stops from the first poll to the last: a total of 80 gives 1, 10, 20 and so
        // on up to 80. This needs a run to poll equally often each time.
        stopAt = std::max(1, total * step / 8);
        EXPECT_EQ(run.run(), interrupted);
        EXPECT_EQ(polls, stopAt);
        EXPECT_TRUE(run.data.tetrahedra.empty());
    }
}

TEST(TetMesher, RefusesTooManyElementsBeforeLookingForCrossings) {
    Surface const ball = icosphere(3);
    Filling run(joined(ball, moved(ball, 1, 1, {1, 0, 0})));
    ASSERT_EQ(run.run(), self_intersection);
    // The run above shows that there is a crossing to find. That the same input now gives the
    // other error shows that the elements are estimated before the search.
    run.mesher.settings.target_size = 1e-5;
    EXPECT_EQ(run.run(), too_many_elements);
}

TEST(TetMesher, GivesTheSameBitsOnSeveralThreads) {
    // Three copies of one Filling, whose input tables share their storage, so the threads read the
    // same memory while each writes to its own data.
    std::vector<Filling> runs(3,
                              Filling(joined(icosphere(3), moved(twistedPrism(9, -0.3), 0, 0.5, {2, 0, 0}))));
    runOnThreads(3, [&](int i) { runs[i].run(); });
    for (Filling const& run : runs) {
        ASSERT_EQ(run.data.error_code, success);
        EXPECT_TRUE(to_points(run.data.positions) == to_points(runs[0].data.positions));
        EXPECT_EQ(to_elements<4>(run.data.tetrahedra), to_elements<4>(runs[0].data.tetrahedra));
    }
}

} // namespace
} // namespace qarn2::test
