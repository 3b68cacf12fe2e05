/*
 * Runs one set of checks over many solids: polygons of the B-rep against the volume distribution,
 * the box, parameters, feature names, hull and equality. A Case holds a name, a sampling and a
 * make function, and the fixture builds the solid and its polygons anew for each test with a = 1.3
 * and b = 2.9. The same make function called with unbound parameters gives the symbolic version of
 * that solid.
 */
#include "featureLists.hpp"

#include <qarn2/geom.hpp>

#include <support/geometryChecks.hpp>
#include <support/hullChecks.hpp>

#include <set>

namespace qarn2::test {
namespace {

using namespace geom;
using Value = TracedValue<double>;
using Loop = std::vector<Vector2_T<Traced>>;

/// A fine resolution of a B-rep, and the relative error that its chords leave in a second moment.
struct Sampling {
    int resolution;
    double tolerance;
};
// Flat faces leave no chord error, so 1e-12 covers rounding alone.
constexpr Sampling flat{0, 1e-12};
constexpr Sampling round{1024, 2e-5};
constexpr Sampling revolved{3600, 3e-6};
constexpr Sampling spherical{5, 1e-3};

/// The answers that stay expressions in a solid's dimensions. The box always does.
enum Symbolic { Brep = 1, Distribution = 2, Both = Brep | Distribution };

// The make function must use both a and b, since EqualsOnlyItsClone replaces one at a time by a
// parameter and expects an unequal solid. The name must be unique, because it stands for the
// solid's identity there and becomes part of the test's name.
struct Case {
    std::string name;
    Sampling sampling;
    Symbolic symbolic;
    std::function<std::shared_ptr<SolidGeometry>(Value const& a, Value const& b)> make;
};

void PrintTo(Case const& solid, std::ostream* out) {
    *out << solid.name;
}

template <class Make>
Case solidCase(std::string name, Sampling sampling, Symbolic symbolic, Make make) {
    // Here decltype names the solid type that make returns, so the shared pointer holds the full
    // derived object and not a sliced base.
    return {std::move(name), sampling, symbolic, [make](Value const& a, Value const& b) {
                return std::make_shared<decltype(make(a, b))>(make(a, b));
            }};
}

// With a = 1.3 and b = 2.9 the profile's radii are 1.3, 4.2, 2.6 and 1.95, so it stays clear of
// the axis and leaves a hole round it.
Case ringSector(std::string name, double angle) {
    return solidCase(std::move(name), revolved, Distribution, [angle](Value a, Value b) {
        return GeneralSolidOfRevolution({{a, -1}, {a + b, 0.5}, {2 * a, 0.8}, {1.5 * a, b}}, angle);
    });
}

std::vector<Case> cases() {
    Loop const hook{{1, 1}, {5, 2}, {5, 3}, {2.5, 2.5}, {2, 6}, {0.5, 5}};
    // The hook is counter-clockwise; the first hole has the same direction and the second the
    // opposite one, so both orientations of a hole are covered.
    GeneralPolygon const pierced(hook, {{{1, 2}, {2, 2}, {1.5, 3}}, {{1, 4}, {1.5, 5}, {1.5, 4}}});
    GeneralPolygon placed = pierced;
    placed.transform(generalMotion());

    return {
        solidCase("Brick", flat, Both,
                  [](Value a, Value b) {
                      return Brick({a, b, a + b});
                  }),
        solidCase("Sphere", spherical, Both, [](Value a, Value b) { return Sphere(a * b); }),
        solidCase("Ellipsoid", spherical, Both,
                  [](Value a, Value b) {
                      return Ellipsoid({a, a + b, b});
                  }),
        solidCase("Cylinder", round, Both, [](Value a, Value b) { return Cylinder(a, b); }),
        solidCase("ExtrudedCircle", round, Both, [](Value a, Value b) { return Extrusion(Circle(a), b); }),
        solidCase("Tube", round, Both,
                  [](Value a, Value b) { return Extrusion(AnnularCircle(a, 0.2 * a), b); }),
        solidCase("ExtrudedPentagon", flat, Both,
                  [](Value a, Value b) { return Extrusion(RegularPolygon(5, a), b); }),
        solidCase("ExtrudedHook", flat, Both,
                  [=](Value a, Value b) { return Extrusion(GeneralPolygon(hook), a * b); }),
        solidCase("ExtrudedPlacedSection", flat, Both,
                  [=](Value a, Value b) { return Extrusion(placed, a * b); }),
        solidCase("TriangularPrism", flat, Both, [](Value a, Value b) { return RegularPrism(3, a, b); }),
        solidCase("FinestPrism", flat, Both, [](Value a, Value b) { return RegularPrism(64, a, b); }),
        solidCase("ClockwisePrism", flat, Brep,
                  [=](Value a, Value b) { return GeneralPrism(Loop(hook.rbegin(), hook.rend()), a * b); }),
        solidCase("PiercedPrism", flat, Both, [=](Value a, Value b) { return GeneralPrism(pierced, a * b); }),
        ringSector("Wedge", 0.7),
        ringSector("HalfRing", zqf_get_pi()),
        ringSector("OpenRing", 4.5),
        ringSector("Ring", 2 * zqf_get_pi()),
        solidCase("ConeSector", revolved, Distribution,
                  [](Value a, Value b) {
                      // Two corners lie on the axis, and the edge between them sweeps no surface.
                      return GeneralSolidOfRevolution({{0, 1}, {a, 1}, {0, b}}, 2.0);
                  }),
        solidCase("FullSpindle", revolved, Distribution,
                  [](Value a, Value b) {
                      GeneralSolidOfRevolution solid({{0, -1}, {a, 0}, {0, b}});
                      solid.isFullRevolution(true);
                      return solid;
                  }),
        solidCase("Generic", flat, Both,
                  [](Value a, Value b) {
                      Brick const brick({a, b, 1});
                      return GenericGeometry(*brick.brep(), brick.volumeDistribution());
                  }),
    };
}

class EverySolid : public testing::TestWithParam<Case> {
protected:
    static constexpr double a = 1.3, b = 2.9;

    Case const& param = GetParam();
    std::shared_ptr<SolidGeometry> const solid = param.make(a, b);
    PolygonSet const polygons = polygonsOf(*solid->brep(), param.sampling.resolution);
};

TEST_P(EverySolid, DistributionIsTheIntegralOfItsBrep) {
    EXPECT_TRUE(windsAboutNormals(polygons));
    // A solid turned inside out could agree with a distribution of negative sign, so the sign is
    // checked on its own.
    EXPECT_GT(solid->volumeDistribution().measure().evaluate(), 0);
    EXPECT_TRUE(
        isNear(solid->volumeDistribution(), polygons.volumeDistribution(), {}, param.sampling.tolerance));
}

TEST_P(EverySolid, BoxIsTight) {
    Vec3 const lower(solid->bBox().minCorner(), {}), upper(solid->bBox().maxCorner(), {});
    // This type has a box with both corners at the origin, whatever its shape.
    if (dynamic_cast<GenericGeometry const*>(solid.get())) {
        EXPECT_TRUE(lower == Vec3() && upper == Vec3());
        return;
    }
    // No vertex may stick out of the box by more than rounding, while chords may fall short of it
    // by the slack. For the sphere of radius 1.3 * 2.9 = 3.77 the diagonal is about 13.06 and the
    // slack 0.013.
    double const slack = param.sampling.tolerance * (upper - lower).norm();
    for (int axis = 0; axis < 3; ++axis) {
        auto const [lowest, highest] =
            std::minmax_element(polygons.vertices().begin(), polygons.vertices().end(),
                                [&](Vec3 const& p, Vec3 const& q) { return p.coord(axis) < q.coord(axis); });
        for (double const gap :
             {lowest->coord(axis) - lower.coord(axis), upper.coord(axis) - highest->coord(axis)}) {
            EXPECT_GE(gap, -1e-14) << "axis " << axis;
            EXPECT_LE(gap, slack) << "axis " << axis;
        }
    }
}

TEST_P(EverySolid, BoundParametersGiveWhatConstantsGive) {
    auto const symbolic = param.make(Value::parameter("a"), Value::parameter("b"));
    BindingSet bindings;
    bindings.bind("a", a);
    bindings.bind("b", b);

    EXPECT_TRUE(isNear(symbolic->bBox().minCorner(), Vec3(solid->bBox().minCorner(), {}), bindings, 0));
    EXPECT_TRUE(isNear(symbolic->bBox().maxCorner(), Vec3(solid->bBox().maxCorner(), {}), bindings, 0));
    // A missing bit means that the answer needs constant dimensions and must throw while a and b
    // are unbound.
    if (param.symbolic & Distribution)
        EXPECT_TRUE(isNear(symbolic->volumeDistribution(), solid->volumeDistribution(), bindings, 0));
    else
        EXPECT_THROW(symbolic->volumeDistribution(), zq_math::comp_trace::UnboundParameter);
    if (param.symbolic & Brep)
        EXPECT_TRUE(polygonsOf(*symbolic->brep(), param.sampling.resolution, bindings) == polygons);
    else
        EXPECT_THROW(symbolic->brep(), zq_math::comp_trace::UnboundParameter);
}

TEST_P(EverySolid, FeaturesHaveDistinctNames) {
    auto const brep = solid->brep();
    // The empty string is in the set from the start, so an unnamed feature fails like a repeated
    // one. Points, curves and surfaces share the set, so a name may not recur between them either.
    std::set<std::string> seen{""};
    for (Names const& names : {pointNames(*brep), curveNames(*brep), surfaceNames(*brep)})
        for (std::string const& name : names)
            EXPECT_TRUE(seen.insert(name).second) << name;
}

TEST_P(EverySolid, HasAHull) {
    ConvexHullGraph graph;
    solid->ConvexHull(graph);
    EXPECT_TRUE(isHullOf(graph, *solid->brep()));
}

TEST_P(EverySolid, EqualsOnlyItsClone) {
    for (Case const& other : cases())
        EXPECT_EQ(*solid->clone() == *other.make(a, b), other.name == param.name) << other.name;
    EXPECT_FALSE(*solid == *param.make(Value::parameter("a"), b));
    EXPECT_FALSE(*solid == *param.make(a, Value::parameter("b")));
}

// Test names come from PrintTo, as in EverySolid.HasAHull/Brick.
INSTANTIATE_TEST_SUITE_P(, EverySolid, testing::ValuesIn(cases()), testing::PrintToStringParamName());

} // namespace
} // namespace qarn2::test
