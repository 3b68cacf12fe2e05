/*
 * Runs the surface remesher on solids and open surfaces and measures what comes out: angles, edge
 * lengths, volume, area and patches. A `Remeshing` takes a surface, a test changes its settings or
 * its record, and `runAndCheck` remeshes and returns an empty string if no promise is broken. The
 * result replaces the surface in `data`, while `input` keeps the original to compare with, so
 * settings, hard edges and hard nodes must be in place before the run. Input nodes that stay keep
 * their numbers, so `uses` can look them up afterwards.
 */
#include "remeshing.hpp"

#include <qarn2/host/meshkit/connectivity.hpp>

#include <gtest/gtest.h>
#include <support/meshChecks.hpp>
#include <support/threads.hpp>

#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace qarn2::test {
namespace {

using namespace meshkit;
using namespace meshkit::detail;

PlanarLoop const square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The zeroed vector gives every triangle the same face number, 0.
Surface surfaceOf(std::vector<vec3> const& points, std::vector<triangle> const& triangles) {
    return {to_positions(points), to_table(triangles), std::vector<unsigned>(triangles.size())};
}

// The hole is the smaller polygon reversed. The facets of a 64-sided polygon of radius 1 sag by 1
// - cos(pi / 64), about 0.0012, so a wall of 0.0005 is thinner than the sag.
Surface tube(double wall, double length) {
    return extrude({regularPolygon(64, 1), reversed(regularPolygon(64, 1 - wall))}, length);
}

// The highest patch number plus one, which is the count if patches are numbered from 0 without
// gaps. The result must have at least one triangle.
unsigned patchCount(Remeshing const& run) {
    return *std::max_element(run.data.output_patches.begin(), run.data.output_patches.end()) + 1;
}

/// The number of mesh edges with both ends at a height and at about a distance from the z axis.
int edgesOnRim(Remeshing const& run, double z, double radius) {
    // The height has to match exactly, the distance from the axis only to 0.2%.
    auto const onRim = [&](vec3 const& p) {
        return p.z == z && std::abs(std::hypot(p.x, p.y) / radius - 1) < 0.002;
    };
    // An edge of a closed surface is a side of two triangles, so each is counted twice and the sum
    // is halved. On an open border the count would be too low.
    int sides = 0;
    for (auto const& [a, b] : run.sides())
        sides += onRim(a) && onRim(b);
    return sides / 2;
}

class SurfaceRemesherQuality : public testing::TestWithParam<std::string> {};

TEST_P(SurfaceRemesherQuality, ReachesTheTargetsInAnyPlaceAndAtAnyScale) {
    std::string const& name = GetParam();
    // Solids with flat faces only can be remeshed without losing volume, so they get a far tighter
    // bound below than the round ones, whose curves are cut by chords.
    bool const thin = name == "i_beam" || name == "plate", flat = thin || name == "brick";
    Surface const solid = standardSolid(name);
    for (auto const& [angle, scale] : {std::pair(0.0, 1.0), {0.7, 1e-3}, {0.0, 1e4}}) {
        Remeshing run(moved(solid, angle, scale, {angle, -2 * angle, angle}));
        // The sizes follow the scaled diagonal, so that every place and scale asks for the same
        // mesh. They can vary by no more than a factor of two.
        run.settings.target_size = run.settings.max_size = 0.04 * scale * solid.diagonal();
        run.settings.min_size = run.settings.max_size / 2;
        ASSERT_EQ(run.runAndCheck(), "");
        SurfaceMeasures const measures = run.measures();
        EXPECT_GE(measures.smallestAngle, name == "i_beam" ? 22 : 28);
        EXPECT_GE(measures.meanSmallestAngle, thin || name == "torus" ? 51 : 54);
        EXPECT_NEAR(run.volumeError(), 0, flat ? 1e-10 : 0.015);
        // All of the torus is curved enough to ask for the minimum.
        double const size = name == "torus" ? run.settings.min_size : run.settings.target_size;
        // The median edge may be 0.8 to 1.1 times as long as the size asked for.
        EXPECT_NEAR(measures.medianEdge / size, 0.95, 0.15);
    }
}

TEST_P(SurfaceRemesherQuality, KeepsFaceOutlinesAsHardEdges) {
    Remeshing run(standardSolid(GetParam()));
    run.data.hard_edges = run.input.faceOutlines();
    ASSERT_EQ(run.runAndCheck(), "");
    EXPECT_GE(run.measures().smallestAngle, 20);
    for (auto const& [a, b] : to_elements<2>(run.data.hard_edges))
        EXPECT_TRUE(run.uses(a) && run.uses(b));
    // `emplace` keeps an entry that is already there and returns it, so the first triangle of a
    // patch sets its face and the others must agree. A patch may not span two faces, but a face
    // may have several patches.
    std::map<unsigned, unsigned> faceOfPatch;
    for (std::size_t t = 0; t < run.input.faces.size(); ++t)
        ASSERT_EQ(faceOfPatch.emplace(run.data.input_patches[t], run.input.faces[t]).first->second,
                  run.input.faces[t]);
}

INSTANTIATE_TEST_SUITE_P(StandardSolids, SurfaceRemesherQuality, testing::ValuesIn(standardSolidNames()),
                         [](auto const& test) { return test.param; });

TEST(SurfaceRemesher, KeepsTheShapeOfAwkwardSolids) {
    struct Case {
        char const* name;
        Surface solid;
        double volumeError;
        double smallestAngle; ///< 0 where the solid has acute corners itself
    };
    // With 12 elements to a turn a round bar loses 3% of its volume.
    double const exact = 1e-11, curved = 0.015, slender = 0.035;
    // The volume error is relative to the input. Bodies marked exact must keep their volume but
    // for rounding, which they can only do if their corners stay.
    Case const cases[] = {
        {"12-sided prism", extrude({regularPolygon(12, 1)}, 1), exact, 28},
        {"long 20-sided prism", extrude({regularPolygon(20, 1)}, 12), exact, 20},
        {"thin 36-sided plate", extrude({regularPolygon(36, 1)}, 0.05), exact, 20},
        {"prism with faint kinks",
         extrude({{{0, 0}, {0.5, -0.004}, {0.53, -0.0035}, {1, 0}, {1, 1}, {0, 1}}}, 1), exact, 20},
        {"16-sided pyramid", revolve({{{0, 0}, {1, 0}, {0, 1}}}, 1, 16), exact, 15},
        {"knife edge", extrude({{{0, 0}, {1, 0}, {1, 0.02}}}, 0.3), exact, 0},
        {"tiny chamfer", extrude({{{0, 0}, {1, 0}, {1, 0.999}, {0.999, 1}, {0, 1}}}, 0.05), exact, 0},
        {"thin tube", tube(0.02, 0.5), curved, 15},
        {"tube thinner than its facets' sag", tube(0.0005, 0.1), exact, 0},
        {"foil cone", revolve({{{1, 0}, {1.0005, 0}, {0.3005, 0.5}, {0.3, 0.5}}}, 0.1), curved, 0},
        {"small hole", extrude({square, reversed(regularPolygon(64, 0.004, {0.3, 0.3}))}, 0.1), 1e-5, 20},
        {"rod", extrude({regularPolygon(64, 0.02)}, 1), slender, 28},
        {"needle", revolve({{{0, 0}, {0.1, 0}, {0, 1}}}), slender, 0},
        {"part of a cone", revolve({{{0, 0}, {1, 0}, {0, 2}}}, 0.3), curved, 20},
        {"cones that touch tip to tip", revolve({{{0, 0}, {1, -0.5}, {1, 0.5}}}), curved, 28},
        {"spiky ring", revolve({{{1, 0}, {2, 0.05}, {1.2, 0.1}, {1.9, 0.5}, {1, 0.3}}}, 0.6), curved, 0},
        {"ring with a narrow flat band", revolve({regularPolygon(30, 0.1, {1, 0})}, 1, 90), slender, 28},
        {"ellipsoid", icosphere(2, {1, 2, 3}), curved, 28},
        {"ball with a cavity", joined(icosphere(3), insideOut(icosphere(2, {0.9, 0.5, 0.5}))), curved, 28},
        {"two bodies", joined(icosphere(2), moved(extrude({square}, 1), 1, 1, {2, 0, 0})), curved, 28},
        {"inside out", insideOut(standardSolid("cone")), curved, 28},
    };
    for (auto const& [name, solid, volumeError, smallestAngle] : cases) {
        SCOPED_TRACE(name);
        Remeshing run(solid);
        // A broken promise ends the whole test, not just this case, since measures of a faulty
        // mesh would mean little.
        ASSERT_EQ(run.runAndCheck(), "");
        EXPECT_NEAR(run.volumeError(), 0, volumeError);
        EXPECT_GE(run.measures().smallestAngle, smallestAngle);
    }
}

/// The fraction of the mesh's edges that are shorter than this.
double fractionShorterThan(Remeshing const& run, double length) {
    // A side that two triangles share is counted twice in both the number of short sides and the
    // total, so on a closed surface the fraction is that of its edges.
    auto const sides = run.sides();
    return std::count_if(sides.begin(), sides.end(),
                         [&](auto const& side) { return norm(side.second - side.first) < length; }) /
           double(sides.size());
}

// Noise of 0.2% of the radius, within the chordal error, is tessellation: the globe must be meshed as if it
// had none, wherever it lies and however it is turned.
TEST(SurfaceRemesher, ReadsNoiseOnASphereAsTessellation) {
    // The mesh of the clean globe sets the standard: the noisy one may have a tenth more or fewer
    // triangles.
    Surface const clean = globe(100), noisy = roughened(clean, 0.002);
    Remeshing exact(clean);
    ASSERT_EQ(exact.runAndCheck(), "");
    for (auto const& [angle, scale, shift] : {std::tuple(0.0, 1.0, 0.0), {0.7, 1e-3, 0.0}, {0.4, 1.0, 1e4}}) {
        Remeshing run(moved(noisy, angle, scale, {shift, -shift, shift}));
        ASSERT_EQ(run.runAndCheck(), "") << angle;
        SurfaceMeasures const measures = run.measures();
        EXPECT_NEAR(run.data.triangles.cols(), exact.data.triangles.cols(), 0.1 * exact.data.triangles.cols())
            << angle;
        EXPECT_GE(measures.worstQuality, 0.3) << angle;
        EXPECT_LE(fractionShorterThan(run, run.settings.min_size), 0.05) << angle;
        // Volume goes with the cube of the scale, so at a scale of 1e-3 it is divided by 1e-9
        // before the comparison.
        EXPECT_NEAR(measures.volume / (scale * scale * scale), exact.measures().volume, 0.01) << angle;
    }
}

// However much noise a height field carries, and however finely it is sampled, its mesh is coarser than it.
TEST(SurfaceRemesher, NeverMeshesANoisyFieldMoreFinelyThanItsInput) {
    for (double const deviation : {0.01, 0.05, 0.2}) {
        Remeshing run(roughened(heightField(150), deviation));
        ASSERT_EQ(run.runAndCheck(), "") << deviation;
        // The table holds three node numbers for each triangle, one after another, and the set
        // keeps each number once. Counting positions would not do, as a record may hold nodes that
        // no triangle uses.
        std::set<unsigned> const used(run.data.triangles.data(),
                                      run.data.triangles.data() + 3 * run.data.triangles.cols());
        EXPECT_LE(used.size(), run.input.positions.cols() / 4) << deviation;
        EXPECT_GE(run.measures().smallestAngle, 20) << deviation;
    }
}

// A modeller's tessellation has no noise, so its shortest features stay however fine: here a step and a notch
// about a fifth of the minimum size, 0.02 of diagonals of 1.5 and 1.7.
TEST(SurfaceRemesher, KeepsTheShortFeaturesOfExactShapes) {
    double const step = 0.006;
    for (PlanarLoop const& profile :
         {PlanarLoop{{0, 0}, {1, 0}, {1, 0.5}, {0.5, 0.5}, {0.5, 0.5 + step}, {0, 0.5 + step}},
          PlanarLoop{{0, 0}, {1 - step, 0}, {1 - step, step}, {1, step}, {1, 1}, {0, 1}}}) {
        Remeshing run(extrude({profile}, 1));
        ASSERT_EQ(run.runAndCheck(), "");
        // The step adds 0.5 * 0.006 = 0.003 to the volume, and the notch takes away 0.006 squared,
        // or 3.6e-5. Losing either would break this bound by far.
        EXPECT_NEAR(run.volumeError(), 0, 1e-11);
    }
}

// A narrow face asks for elements in proportion to its length over its width, which for a sliver left by
// rounding is any number. So narrow faces share a budget, and those that it cannot make fair fare as thin
// walls do.
TEST(SurfaceRemesher, NarrowFacesShareABudget) {
    struct Case {
        char const* name;
        Surface solid;
        std::size_t mostTriangles;
        double smallestAngle;
    };
    // A plain cube gives the count that the chamfered one is held to: the chamfer may at most
    // double the triangles.
    Remeshing cube(extrude({square}, 1));
    ASSERT_EQ(cube.runAndCheck(), "");
    std::size_t const besideWideFaces = 2 * cube.data.triangles.cols();
    // Faces too narrow for the budget get a thin wall's least size, a hundredth of the diagonal here. A
    // triangle across such a face is as high as the face is wide, and no side of it is longer than 1.5 times
    // that size.
    auto const sliverAngle = [](double width, Surface const& solid) {
        // The sine of an angle is the triangle's height over the side next to that angle. For the
        // chamfer this gives 1.41e-6 / (1.5 * 0.0173), about 0.003 degrees, and for the more
        // slender bar 0.001 / 15, about 0.004 degrees.
        return std::asin(width / (1.5 * 0.01 * solid.diagonal())) * 180 / pi;
    };
    Surface const slenderBar = extrude({rectangleLoop(0, 0, 0.001, 0.001)}, 1000),
                  chamfered = extrude({{{0, 0}, {1, 0}, {1, 1 - 1e-6}, {1 - 1e-6, 1}, {0, 1}}}, 1);
    // The long faces of the first bar hold 4 * 10^4 squares, which would take 80,000 triangles at
    // two to a square. The limit of 25,000 forces longer triangles, so only 10 degrees are asked
    // of them.
    Case const cases[] = {
        {"bar 10^4 times as long as wide", extrude({rectangleLoop(0, 0, 0.01, 0.01)}, 100), 25'000, 10},
        {"bar 10^6 times as long as wide", slenderBar, 25'000, sliverAngle(0.001, slenderBar)},
        {"cube with a chamfer 10^-6 wide", chamfered, besideWideFaces,
         sliverAngle(1e-6 * std::sqrt(2.0), chamfered)},
    };
    for (auto const& [name, solid, mostTriangles, smallestAngle] : cases) {
        SCOPED_TRACE(name);
        Remeshing run(solid);
        ASSERT_EQ(run.runAndCheck(), "");
        EXPECT_NEAR(run.volumeError(), 0, 1e-11);
        EXPECT_LE(run.data.triangles.cols(), mostTriangles);
        EXPECT_GE(run.measures().smallestAngle, smallestAngle);
    }
}

TEST(SurfaceRemesher, KeepsTheBordersOfOpenSurfaces) {
    Remeshing plate(flatRegion({regularPolygon(14, 1), reversed(regularPolygon(3, 0.3))}));
    ASSERT_EQ(plate.runAndCheck(), "");
    // A regular polygon with n corners and radius r has the area n / 2 * r^2 * sin(2 pi / n): 7
    // sin(pi / 7) for the plate, less 1.5 * 0.09 * sin(2 pi / 3) for the hole. Cutting off a
    // corner of either border would show here.
    EXPECT_NEAR(plate.measures().area, 7 * std::sin(pi / 7) - 0.135 * std::sin(2 * pi / 3), 1e-12);
    EXPECT_GE(plate.measures().smallestAngle, 28);

    constexpr unsigned n = 20;
    std::vector<vec3> points;
    std::vector<triangle> triangles;
    for (unsigned i = 0; i < n * n; ++i) {
        // Both i and n are whole numbers, so the quotient drops its remainder and is the row.
        double const x = i % n, y = i / n;
        points.push_back({x, y, 2 * std::sin(x / 3) * std::cos(y / 4)});
        // Each node beyond the first row and column adds the two triangles of the cell before it.
        // The condition also keeps i - n - 1 from wrapping below 0.
        if (x > 0 && y > 0)
            triangles.insert(triangles.end(), {{i - n - 1, i - n, i}, {i - n - 1, i, i - 1}});
    }
    Remeshing hills(surfaceOf(points, triangles));
    ASSERT_EQ(hills.runAndCheck(), "");
    EXPECT_EQ(patchCount(hills), 1u);
    EXPECT_GE(hills.measures().smallestAngle, 28);
    EXPECT_NEAR(hills.measures().area / measureSurface(hills.input.positions, hills.input.triangles).area, 1,
                0.005);
    for (unsigned const corner : {0u, n - 1, n * n - n, n * n - 1})
        EXPECT_TRUE(hills.uses(corner));
}

TEST(SurfaceRemesher, KeepsTheTipOfAConeButNotItsTessellation) {
    for (double const height : {0.2, 2.0, 8.0}) {
        Remeshing run(revolve({{{0, 0}, {1, 0}, {0, height}}}));
        ASSERT_EQ(run.runAndCheck(), "");
        // Base nodes have a height of exactly 0 and may go. Those above it, the tip among them,
        // must stay.
        for (unsigned node = 0; node < run.input.positions.cols(); ++node)
            EXPECT_TRUE(run.input.positions(2, node) == 0 || run.uses(node)) << height;
        EXPECT_LE(edgesOnRim(run, 0, 1), 60) << height;
    }
}

TEST(SurfaceRemesher, DoesNotFlattenTheTipOfASlenderCone) {
    // A turn of 0.42 is 151 degrees, a little more than the 144 that one triangle at the tip may
    // span, so even the narrowest part needs more than one.
    for (double const turns : {0.42, 0.5, 0.7, 1.0}) {
        Remeshing run(revolve({{{0, 0}, {0.25, 0}, {0, 1}}}, turns));
        ASSERT_EQ(run.runAndCheck(), "");
        auto const points = to_points(run.data.positions);
        for (triangle corners : to_elements<3>(run.data.triangles)) {
            // Sorted by falling height, so that a corner at the tip comes first.
            std::sort(corners.begin(), corners.end(),
                      [&](unsigned a, unsigned b) { return points[a].z > points[b].z; });
            vec3 const &tip = points[corners[0]], &a = points[corners[1]], &b = points[corners[2]];
            // The z of the cross product is 0 where the two lower corners lie in one plane with
            // the axis, as on the cut faces of a part turn. This also passes over corners on the
            // axis, which have no direction to give to `unit`.
            bool const inPlaneOfAxis = std::abs(cross(a, b).z) < 1e-12;
            if (tip.z == 1 && !inPlaneOfAxis) {
                // Seen along the axis, the lower corners must be less than 0.8 pi apart. Near pi
                // the triangle would run close by the axis and flatten the tip. The cosine falls
                // as the angle grows, hence the greater-than.
                EXPECT_GT(dot(unit({a.x, a.y, 0}), unit({b.x, b.y, 0})), std::cos(0.8 * pi)) << turns;
            }
        }
    }
}

TEST(SurfaceRemesher, EndsPatchesAtSharpAndHardEdgesOnly) {
    // The copy is made before the first run, which replaces the surface in the record.
    Remeshing prism(extrude({regularPolygon(12, 1)}, 1)), sharper = prism;
    ASSERT_EQ(prism.runAndCheck(), "");
    // Neighbouring sides of the prism turn by 30 degrees. With the default angle they form one
    // patch, 3 with the two ends; at 25 degrees each of the 12 is a patch of its own, 14 in all.
    EXPECT_EQ(patchCount(prism), 3u);
    sharper.settings.patch_angle = 25;
    ASSERT_EQ(sharper.runAndCheck(), "");
    EXPECT_EQ(patchCount(sharper), 14u);

    Remeshing halves(surfaceOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}));
    // The diagonal is listed twice, once in each direction, and still divides the flat square into
    // just two halves.
    halves.data.hard_edges = {2, {0, 2, 2, 0}};
    ASSERT_EQ(halves.runAndCheck(), "");
    double areas[2] = {};
    for (std::size_t t = 0; t < halves.data.triangles.cols(); ++t)
        areas[halves.data.output_patches[t]] += triangleArea(halves.data.positions, halves.data.triangles, t);
    EXPECT_NEAR(areas[0], 0.5, 1e-12);
    EXPECT_NEAR(areas[1], 0.5, 1e-12);
}

TEST(SurfaceRemesher, KeepsHardNodesWithGoodTrianglesRoundThem) {
    // The hard node lies well inside the square, then 0.001 from a side, then a few thousandths
    // from a corner, where only small triangles can have good angles.
    for (vec3 const& point : {vec3{0.37, 0.41, 0}, vec3{0.37, 0.001, 0}, vec3{0.002, 0.003, 0}}) {
        Remeshing run(surfaceOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, point},
                                {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}));
        run.data.hard_nodes = {4};
        ASSERT_EQ(run.runAndCheck(), "");
        EXPECT_TRUE(run.uses(4));
        EXPECT_GE(run.measures().smallestAngle, 20) << point.y;
    }
}

TEST(SurfaceRemesher, FollowsCurvatureDownToTheMinimumButKeepsTwelveToATurn) {
    struct Case {
        double minimum, chordalError;
        int edges;
    };
    // An edge of length h strays h² / 8r from its circle.
    for (auto const& [minimum, chordalError, edges] :
         {Case{0, -0.5, 31}, {0, 0.002, 50}, {0.3, -0.5, 21}, {5, -0.5, 13}, {0, 0, 13}}) {
        // The radius is 1. An error of 0.002 allows h = sqrt(8 * 0.002) = 0.126, about 50 edges in
        // 2 pi. The value -0.5 means 0.5% of the radius, so h = 0.2 and 31 edges, or 21 where the
        // minimum raises h to 0.3. With a minimum of 5 or an error of 0, the least number to a
        // turn decides.
        Remeshing run(standardSolid("cylinder"));
        run.settings = {minimum, 1, 1, 0.5, 35, 0, chordalError};
        ASSERT_EQ(run.runAndCheck(), "");
        EXPECT_NEAR(edgesOnRim(run, 0, 1), edges, 1) << minimum << ' ' << chordalError;
    }
}

TEST(SurfaceRemesher, GrowsFromAShortEdgeAtTheGradation) {
    double const shortEdge = 0.002;
    for (double const gradation : {0.1, 0.5}) {
        // The corner at the origin is cut off by an edge 0.7 * sqrt(2) * 0.002 long, just under
        // 0.002.
        Remeshing run(flatRegion({{{0.7 * shortEdge, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.7 * shortEdge}}}));
        run.settings.gradation = gradation;
        ASSERT_EQ(run.runAndCheck(), "");
        for (auto const& [a, b] : run.sides()) {
            // Half the length of a + b is the distance of the side's middle from the origin, where
            // the short edge lies. At 0.1 from it, a gradation of 0.1 asks for 0.002 + 0.01 =
            // 0.012, unless the target is smaller.
            double const wanted = std::min(shortEdge + gradation * norm(a + b) / 2, run.settings.target_size);
            ASSERT_NEAR(norm(b - a) / wanted, 1, 0.55) << gradation;
        }
    }
}

TEST(SurfaceRemesher, IgnoresDegenerateTrianglesAndJoinsCoincidentNodes) {
    // A tetrahedron with node 4 in the middle of an edge, and node 5 as a copy of node 3.
    Remeshing run(
        surfaceOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0, 0}, {0, 1e-9, 1}, {7, 7, 7}},
                  {{0, 2, 1}, {0, 1, 4}, {0, 4, 3}, {4, 1, 3}, {2, 2, 1}, {1, 2, 5}, {2, 0, 3}}));
    // Node 5 lies 1e-9 from node 3 and is joined with it, but being hard, it is the one whose
    // number must remain.
    run.data.hard_nodes = {5};
    ASSERT_EQ(run.run(), success);
    // Triangle 1, which has no area, is what linked node 4 to the undivided edge of triangle 0.
    // Dropping it must not leave a gap there.
    EXPECT_EQ(closedSurfaceFault(run.data.positions, run.data.triangles), "");
    EXPECT_NEAR(run.measures().volume, 1.0 / 6, 1e-8);
    EXPECT_TRUE(run.uses(5));
    // Triangle 1 lies on a line and triangle 4 names node 2 twice, so neither has a patch.
    // Triangles 2 and 3 are halves of one flat side and share theirs.
    EXPECT_EQ(std::vector(run.data.input_patches.begin(), run.data.input_patches.end()),
              (std::vector<unsigned>{0, no_index, 1, 1, no_index, 2, 3}));
}

TEST(SurfaceRemesher, FailsWithACodeAndLeavesTheRecordAlone) {
    struct Case {
        char const* name;
        std::function<void(Remeshing&)> spoil;
        error_code code;
    };
    // The surface is captured by value, because the returned function outlives the argument. It
    // replaces the record only and leaves the settings as they are.
    auto const use = [](Surface surface) {
        return [=](Remeshing& run) { run.data = Remeshing(surface).data; };
    };
    Surface const brick = standardSolid("brick");
    // The brick's nodes end at 7, so 8 is the first number out of range. Nodes 0 and 41 of the
    // sphere both exist, but no edge of the surface joins them.
    Case const cases[] = {
        {"negative size", [](auto& run) { run.settings.max_size = -1; }, bad_settings},
        {"NaN minimum", [](auto& run) { run.settings.min_size = NAN; }, bad_settings},
        {"negative gradation", [](auto& run) { run.settings.gradation = -0.5; }, bad_settings},
        {"tiny size", [](auto& run) { run.settings.max_size = 1e-300; }, too_many_elements},
        {"infinite coordinate", [](auto& run) { run.data.positions(1, 2) = infinity; }, bad_input},
        {"node out of range", [](auto& run) { run.data.triangles(1, 2) = 8; }, bad_input},
        {"hard node out of range", [](auto& run) { run.data.hard_nodes = {8}; }, bad_input},
        {"hard edge out of range",
         [](auto& run) {
             run.data.hard_edges = {2, {0, 8}};
         },
         bad_input},
        {"hard edge through the body",
         [](auto& run) {
             run.data = Remeshing(icosphere(1)).data;
             run.data.hard_edges = {2, {0, 41}};
         },
         bad_input},
        {"no triangles", [](auto& run) { run.data.triangles = {}; }, unfit_surface},
        {"one triangle reversed",
         [](auto& run) { std::swap(run.data.triangles(0, 0), run.data.triangles(1, 0)); }, unfit_surface},
        {"all on a line", use(surfaceOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}})), unfit_surface},
        {"bricks sharing an edge", use(joined(brick, moved(brick, 0, 1, {1, 1, 0}))), unfit_surface},
        {"no thickness but rounding",
         use(surfaceOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 1e-20}, {0, 1, 0}},
                       {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}})),
         self_intersection},
        {"overlapping bricks", use(joined(brick, moved(brick, 1, 1, {0.5, 0.2, 0.1}))), self_intersection},
    };
    for (auto const& [name, spoil, code] : cases) {
        Remeshing run(brick);
        spoil(run);
        // Copied after the spoiling, just before the run. The checks compare addresses, so they
        // hold only if the copy shares the record's arrays and the failed run has put no others in
        // their place.
        auto const before = run.data;
        EXPECT_EQ(run.run(), code) << name;
        EXPECT_EQ(run.data.positions.data(), before.positions.data()) << name;
        EXPECT_EQ(run.data.triangles.data(), before.triangles.data()) << name;
    }
}

TEST(SurfaceRemesher, StopsAtAnyPollThatSaysSo) {
    static int polls, stopAt;
    auto const runUntil = [](int poll) {
        Remeshing run(standardSolid("cone"));
        // The count is 1 at the first call, so a stop at 0 never comes, and that run gives the
        // total.
        run.settings.interrupt = [](double) { return ++polls == stopAt; };
        polls = 0;
        stopAt = poll;
        return run.run();
    };
    ASSERT_EQ(runUntil(0), success);
    int const total = polls;
    EXPECT_GT(total, 50);
    for (int const poll : {1, total / 4, total / 2, total - 1}) {
        // A stopped run must not ask again, so the count stays at the poll that said stop.
        EXPECT_EQ(runUntil(poll), interrupted);
        EXPECT_EQ(polls, poll);
    }
}

TEST(SurfaceRemesher, GivesTheSameBitsOnSeveralThreads) {
    // Each thread remeshes a copy of its own, so results that differ would point to state shared
    // within the remesher. The threads drop the returned code, which is read from the record
    // afterwards.
    std::vector<Remeshing> runs(3, Remeshing(standardSolid("cylinder")));
    runOnThreads(3, [&](int i) { runs[i].run(); });
    for (Remeshing const& run : runs) {
        ASSERT_EQ(run.data.error_code, success);
        EXPECT_TRUE(to_points(run.data.positions) == to_points(runs[0].data.positions));
        EXPECT_EQ(to_elements<3>(run.data.triangles), to_elements<3>(runs[0].data.triangles));
    }
}

} // namespace
} // namespace qarn2::test
