/*
 * Checks solids swept by turning a profile of (radius, z) points about the z axis. The sweep is
 * centred on +X, so an angle a runs from -a / 2 to a / 2, and a full turn has neither caps nor
 * points. The B-rep needs plain numbers, whereas mass properties and bounding box also accept
 * unbound parameters. The tests cover the rules for accepting a profile, the numbering of sides,
 * limiting angles, and agreement of the closed forms with numerical integration.
 */
#include "featureLists.hpp"

#include <qarn2/geom.hpp>

#include <support/geometryChecks.hpp>

namespace qarn2::test {
namespace {

using namespace geom;
using Profile = std::vector<Vector2_T<Traced>>;
using Solid = GeneralSolidOfRevolution;
using zq_math::comp_trace::UnboundParameter;

constexpr double pi = zqf_get_pi();
Profile const triangle{{1, -1}, {3, 0.5}, {1.5, 2}};

TEST(Revolution, LastSetterDecidesTheSweep) {
    Solid solid;
    EXPECT_FALSE(solid.isFullRevolution());
    EXPECT_EQ(solid.angle().evaluate(), 2 * pi);

    solid.angle(1.0);
    // The flag overrides the angle of 1, and setting an angle later clears the flag again. Solid()
    // has the same angle without the flag, so the two differ. With the flag the x moment is an
    // exact zero, which 2 * sin(pi) in floating point is not.
    solid.isFullRevolution(true);
    EXPECT_EQ(solid.angle().evaluate(), 2 * pi);
    EXPECT_FALSE(solid == Solid());
    EXPECT_TRUE(solid.volumeDistribution().firstMoments().coord(0).equalConstant(0));

    solid.angle(2 * pi);
    EXPECT_TRUE(solid == Solid());
    solid.crossSectionResolution(3);
    EXPECT_FALSE(solid == Solid());
    EXPECT_FALSE(Solid(triangle, 1) == Solid(triangle, 2));
}

TEST(Revolution, RefusesShortProfilesAndRepeatedNeighbours) {
    Solid solid(triangle);
    // The third profile repeats its first point at the end: the loop closes by itself, so those
    // two are neighbours as well.
    for (Profile const& bad : {Profile{{1, 0}, {2, 0}}, Profile{{1, 0}, {2, 0}, {2, 0}, {1, 1}},
                               Profile{{1, 0}, {2, 0}, {1, 1}, {1, 0}}}) {
        EXPECT_THROW(solid.crossSection(bad), Solid::InvalidCrossSection);
        EXPECT_THROW(Solid(bad, 1.0), Solid::InvalidCrossSection);
    }
    EXPECT_TRUE(solid == Solid(triangle));
    // A point may come back later in the loop, as (1, 0) does here, provided that it is not next
    // to itself.
    EXPECT_NO_THROW(solid.crossSection({{1, 0}, {2, 0}, {2, 1}, {1, 0}, {1, -1}}));
}

TEST(Revolution, NumbersItsSides) {
    auto const numbered = [](std::string const& stem, std::vector<int> const& numbers) {
        Names names;
        for (int const number : numbers)
            names.push_back(stem + std::to_string(number));
        return names;
    };
    struct Case {
        char const* what;
        Profile profile;
        std::vector<int> surfaces, curves;
    };
    // A segment on the axis sweeps no face but still uses up a number, hence the gaps. Adjacent
    // segments that are nearly in line form one side: two on the axis share number 2, and a bend
    // of 4 degrees is merged while one of 6 is not. The fold has a smaller sine than the 4 degree
    // bend, so a test of the sine alone would wrongly merge it.
    for (auto const& [what, profile, surfaces, curves] : std::vector<Case>{
             {"axis second", Solid().crossSection(), {1, 3, 4}, {1, 3, 4}},
             {"axis first", {{0, 1}, {0, -1}, {1, -1}, {1, 1}}, {2, 3, 4}, {2, 3, 4}},
             {"axis last", {{0, -1}, {1, -1}, {1, 1}, {0, 1}}, {1, 2, 3}, {1, 2, 3}},
             {"two axis segments", {{1, 0}, {0, 1}, {0, 0}, {0, -1}}, {1, 3}, {1}},
             {"a bend of 4 degrees", {{1, 0}, {2, 0}, {3, 0.07}, {1, 1}}, {1, 2, 3}, {1, 2, 3}},
             {"a bend of 6 degrees", {{1, 0}, {2, 0}, {3, 0.105}, {1, 1}}, {1, 2, 3, 4}, {1, 2, 3, 4}},
             {"a fold of 178 degrees", {{1, 0}, {3, 0}, {1, 0.07}}, {1, 2, 3}, {1, 2, 3}}}) {
        auto const brep = Solid(profile).brep();
        EXPECT_EQ(surfaceNames(*brep), numbered("Side Face ", surfaces)) << what;
        EXPECT_EQ(curveNames(*brep), numbered("Side Edge ", curves)) << what;
        EXPECT_EQ(brep->numPoints(), 0u) << what;
    }
}

TEST(Revolution, PartialSweepHasCapsAfterItsSides) {
    auto const brep = Solid(triangle, pi / 2).brep();
    EXPECT_EQ(surfaceNames(*brep),
              (Names{"Side Face 1", "Side Face 2", "Side Face 3", "Front Face", "Back Face"}));
    EXPECT_EQ(curveNames(*brep),
              (Names{"Side Edge 1", "Side Edge 2", "Side Edge 3", "Front Edge 1", "Front Edge 2",
                     "Front Edge 3", "Back Edge 1", "Back Edge 2", "Back Edge 3"}));
    EXPECT_EQ(pointNames(*brep), (Names{"Front Vertex 1", "Front Vertex 2", "Front Vertex 3", "Back Vertex 1",
                                        "Back Vertex 2", "Back Vertex 3"}));

    // Corner 2 has radius 3 and the sweep ends at 45 degrees either side of +X, so x and y are
    // both 3 / sqrt(2) in size. The front is the end with positive y.
    double const x = 3 / std::sqrt(2.0);
    Vec3 const front(x, x, 0.5), back(x, -x, 0.5);
    // The three front points precede the three back ones, so indices 1 and 4 are both corner 2.
    // Among the curves, three side arcs come first: 3 is front edge 1, which ends at corner 2, and
    // 7 is back edge 2, which starts there.
    EXPECT_TRUE(isNear(brep->point(1).coords(), front));
    EXPECT_TRUE(isNear(brep->point(4).coords(), back));
    EXPECT_TRUE(isNear(brep->curve(3).endPoint(), front));
    EXPECT_TRUE(isNear(brep->curve(7).startPoint(), back));

    BRepCurve const& arc = brep->curve(1);
    // A quarter turn has 45 chords of 2 degrees and so 46 vertices. The arc runs from back to
    // front, counter-clockwise about +Z.
    EXPECT_EQ(arc.polyline({}, 0).numVertices(), 46u);
    EXPECT_TRUE(isNear(arc.startPoint(), back));
    EXPECT_TRUE(isNear(arc.endPoint(), front));
    EXPECT_TRUE(isNear(arc.canonicalPoint(), {0, 0, 0.5}));
    EXPECT_TRUE(isNear(arc.canonicalDirection(), Vec3::K));
}

TEST(Revolution, ExtremeAngles) {
    EXPECT_EQ(Solid(triangle).brep()->curve(0).polyline({}, 0).numVertices(), 181u);
    // Without a sweep the arc shrinks to a single vertex, the profile's first corner.
    EXPECT_EQ(Solid(triangle, 0).brep()->curve(0).polyline({}, 0).vertices(), (std::vector{Vec3(1, 0, -1)}));
    // An angle one rounding step short of a full turn counts as full and gets no caps. At 1e-13
    // short, the two caps appear.
    EXPECT_EQ(Solid(triangle, 2 * pi - 1e-15).brep()->numSurfaces(), 3u);
    EXPECT_EQ(Solid(triangle, 2 * pi - 1e-13).brep()->numSurfaces(), 5u);
    for (double const angle : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e10})
        EXPECT_THROW(Solid(triangle, angle).brep(), RevolutionSurface::InvalidGeometry) << angle;
}

TEST(Revolution, ParametersReachTheClosedFormsButNotTheBrep) {
    auto const p = TracedValue<double>::parameter("p");
    EXPECT_THROW(Solid({{1, 0}, {p, 0}, {1, 1}}).brep(), UnboundParameter);

    Solid solid(triangle);
    solid.angle(p);
    EXPECT_THROW(solid.brep(), UnboundParameter);
    BindingSet bindings;
    // The value is bound after the closed forms are set up, so they must hold for an angle not yet
    // known. 4 radians is more than half a turn, where the sweep passes the y axis on both sides.
    bindings.bind("p", 4);
    Solid const constant(triangle, 4);
    EXPECT_TRUE(isNear(solid.volumeDistribution(), constant.volumeDistribution(), bindings));
    EXPECT_TRUE(isNear(solid.bBox().minCorner(), Vec3(constant.bBox().minCorner(), {}), bindings));
}

TEST(Revolution, DistributionAgreesWithQuadrature) {
    // Over a triangle, by the map of the unit square that collapses one side. Four Gauss points each way
    // are exact up to degree 7, and the integrands reach 5.
    std::array const nodes{0.0694318442029737, 0.3300094782075719, 0.6699905217924281, 0.9305681557970263};
    std::array const weights{0.1739274225687269, 0.3260725774312731, 0.3260725774312731, 0.1739274225687269};
    auto const corner = numericize(triangle, {});
    auto const integral = [&](int rPower, int zPower) {
        auto const side = corner[1] - corner[0], base = corner[2] - corner[1];
        double sum = 0;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // Node i moves from the first corner towards the opposite side and node j along
                // that side. The factor nodes[i] in the sum is the shrinking width of the map, and
                // the cross product of 5.25 is twice the triangle's area.
                auto const point = corner[0] + (side + base * nodes[j]) * nodes[i];
                sum += weights[i] * weights[j] * nodes[i] * side.cross(base) *
                       std::pow(point.coord(0), rPower) * std::pow(point.coord(1), zPower);
            }
        return sum;
    };

    for (double const a : {0.3, pi, 5.0, 2 * pi}) {
        // The integral of the cosine over the sweep: 2 for a half turn and nearly 0 for a full
        // one.
        double const chord = 2 * std::sin(a / 2);
        // The volume element adds one power of the radius, so the volume takes integral(1, 0) and
        // the x moment integral(2, 0). The factors (a + sin a) / 2 and (a - sin a) / 2 are the
        // integrals of the squared cosine and sine, both pi for a full turn.
        LumpedDistribution<Traced> const expected(
            a * integral(1, 0), {chord * integral(2, 0), 0, a * integral(1, 1)},
            {(a + std::sin(a)) / 2 * integral(3, 0), (a - std::sin(a)) / 2 * integral(3, 0),
             a * integral(1, 2)},
            {0, chord * integral(2, 1), 0});
        EXPECT_TRUE(isNear(Solid(triangle, a).volumeDistribution(), expected)) << a;
    }
    // A profile listed clockwise gives a negative volume: the sign is kept.
    EXPECT_NEAR(Solid({triangle.rbegin(), triangle.rend()}).volumeDistribution().measure().evaluate(),
                -2 * pi * integral(1, 0), 1e-12);
}

TEST(Revolution, BoxHoldsAProfileThatCrossesTheAxisSweptEitherWay) {
    for (double const angle : {pi / 3, -pi / 3}) {
        // The point at radius -3 lies on the far side of the axis and sets the width: 3 * sin(30
        // degrees) = 1.5. The limits at x = -3 and x = 1 are reached in the middle of the sweep,
        // and the sign of the angle changes nothing.
        auto const box = Solid({{-3, 0}, {1, 0}, {1, 2}}, angle).bBox();
        EXPECT_TRUE(isNear(box.minCorner(), {-3, -1.5, 0}));
        EXPECT_TRUE(isNear(box.maxCorner(), {1, 1.5, 2}));
    }
}

TEST(Revolution, HullOfTheProfileIsAppendedToBothChains) {
    std::vector<TracedValue<double>> first{9.0}, second;
    TracedValue<double> radius;
    Solid({{1, -4}, {3, -4}, {2, -3}, {4, -2}, {1, -1}}).crossSectionConvexHull(first, second, radius);
    // The 9 put in beforehand stays in front. The first chain goes down the left side and the
    // second up the right, where the notch at (2, -3) is dropped. The single top corner (1, -1) is
    // in both.
    EXPECT_EQ(numericize(first, {}), (std::vector<double>{9, 1, -1, 1, -4}));
    EXPECT_EQ(numericize(second, {}), (std::vector<double>{3, -4, 4, -2, 1, -1}));
    EXPECT_EQ(radius.evaluate(), 4);

    // The radius is overwritten and not accumulated: it drops from 4 to the smaller value of the
    // default profile.
    Solid().crossSectionConvexHull(first, second, radius);
    EXPECT_EQ(radius.evaluate(), std::sqrt(2.0));
}

} // namespace
} // namespace qarn2::test
