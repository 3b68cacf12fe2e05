/*
 * Checks vectors, rigid motions and mass distributions, both with plain numbers and with traced
 * values, which build an expression first and get their numbers from a BindingSet later. Expected
 * results are mostly worked by hand or built a second way, as when a transformed distribution is
 * compared with that of the transformed points.
 */
#include <support/geometryChecks.hpp>

namespace {

using namespace math3d;
using namespace qarn2::test;
using qarn2::math::LumpedDistribution;
using zq_math::comp_trace::TracedValue;

double const pi = zqf_get_pi();

TEST(Vector, UnitServesAnyLength) {
    // The squares of 1e160 overflow and those of 1e-300 vanish, so a length taken straight from
    // the sum of squares would fail here.
    for (double const size : {1e-300, 1e-160, 1.0, 1e160, 1e300})
        EXPECT_TRUE(isNear((Vec3(3, 0, -4) * size).unit(), {0.6, 0, -0.8})) << size;
    EXPECT_EQ(Vec3().unit(), Vec3());

    // The traced x becomes zero only when it is bound, after the expression is built, so the zero
    // case has to be part of the expression.
    BindingSet zero;
    zero.bind("x", 0);
    EXPECT_TRUE(isNear(Vector3_T<Traced>(TracedValue<double>::parameter("x"), 0, 0).unit(), {}, zero));
}

TEST(Vector, ComparesAndRolls) {
    EXPECT_TRUE(Vec3(1, 2, 3) > Vec3());
    // Greater-than fails when one component merely ties, whereas the less-than of the planar
    // vectors below goes by the first component and uses the second to break ties.
    EXPECT_FALSE(Vec3(1, 2, 0) > Vec3());
    EXPECT_TRUE(Vector2_T<Numeric>(1, 9) < Vector2_T<Numeric>(2, 0));
    EXPECT_TRUE(Vector2_T<Numeric>(1, 0) < Vector2_T<Numeric>(1, 9));
    EXPECT_EQ(Vec3(1, 2, 3).roll(1), Vec3(3, 1, 2));
    // Rolling by -4 equals rolling by -1, as three steps bring every component home.
    EXPECT_EQ(Vec3(1, 2, 3).roll(-4), Vec3(2, 3, 1));
}

TEST(Vector, IsParallelWithinAnAngle) {
    Vec3 const tilted(1e-9 * std::cos(0.1), 1e-9 * std::sin(0.1), 0);
    EXPECT_TRUE(Vec3::I.isParallel(tilted, 0.11, false));
    EXPECT_FALSE(Vec3::I.isParallel(tilted, 0.09, false));
    EXPECT_FALSE(Vec3::I.isParallel(-tilted, 0.11, false));
    EXPECT_TRUE(Vec3::I.isParallel(-tilted, 0.11, true));
    EXPECT_FALSE(Vec3::I.isParallel({}, 0.11, true));
}

TEST(Vector, BasisIsOrthonormalAndRightHanded) {
    // Directions at or next to -K are included because common formulas for a basis divide by
    // nearly zero there.
    for (Vec3 const& v : {Vec3::K, -Vec3::K, Vec3::I, Vec3(1e-9, 0, -1), Vec3(-2, 3, 5), Vec3(2, 3, -5)}) {
        Vec3 e1, e2, e3;
        v.compOrthogonalBasis(e1, e2, e3);
        EXPECT_TRUE(isNear(e3, v.unit()));
        EXPECT_TRUE(isNear(e1.cross(e2), e3));
        EXPECT_TRUE(isNear(e2.cross(e3), e1));
        EXPECT_TRUE(isNear(e3.cross(e1), e2));
    }
}

TEST(Transform, ComposesRotationsAndTranslations) {
    Transform3_T<Numeric> const aboutZ({std::cos(pi / 4), 0, 0, std::sin(pi / 4)}, {10, 0, 0});
    Transform3_T<Numeric> const aboutX({3, 3, 0, 0}, {0, 20, 0}); // a quarter turn, not normalised
    EXPECT_TRUE(isNear(aboutZ.xformPoint({1, 2, 3}), {8, 1, 3}));
    // The argument of compose acts first: (1, 2, 3) goes to (8, 1, 3) by aboutZ, then turns to (8,
    // -3, 1) and moves to (8, 17, 1).
    EXPECT_TRUE(isNear(aboutX.compose(aboutZ).xformPoint({1, 2, 3}), {8, 17, 1}));
    EXPECT_TRUE(isNear(aboutX.compose(aboutZ).xformDirK(), {0, -1, 0}));
}

TEST(Transform, TurnsBetweenDirectedAxes) {
    using Axis = DirectedAxis;
    EXPECT_EQ(Quaternion_T<Numeric>(Axis(4), Axis(5), Axis(0), Axis(1)).rotate({0.1, 0.2, 0.3}),
              Vec3(-0.1, 0.2, -0.3));
    // The axes come as two pairs of from and to. X goes to Y and Y to -Z, hence Z goes to -X, and
    // (1, 2, 3) becomes (-3, 1, -2).
    EXPECT_TRUE(
        isNear(Quaternion_T<Numeric>(Axis::PlusX, Axis::PlusY, Axis::PlusY, Axis::MinusZ).rotate({1, 2, 3}),
               {-3, 1, -2}));
    // X and -X are opposite but their targets Y and Z are not, so no rotation fits.
    EXPECT_THROW(Quaternion_T<Numeric>(Axis::PlusX, Axis::PlusY, Axis::MinusX, Axis::PlusZ),
                 qarn2::HostError);
}

TEST(Transform, StaysCheapWhenSymbolicPlacementsAreComposed) {
    auto const build = [] {
        auto const half = TracedValue<double>::parameter("angle") / 2.0;
        Transform3_T<Traced> const step({cos(half), 0, 0, sin(half)}, Vector3_T<Traced>::K);
        Transform3_T<Traced> total;
        for (int i = 0; i < 500; ++i)
            total = step.compose(total);
        return total;
    };
    BindingSet bindings;
    bindings.bind("angle", pi / 1000);
    EXPECT_TRUE(isNear(Transform3_T<Numeric>(build(), bindings).xformPoint(Vec3::I), {0, 1, 500}));
    EXPECT_TRUE(build().isOperationallyEqual(build()));
}

LumpedDistribution<Traced> ofPointMasses(std::vector<Vec3> const& points, double mass) {
    Vec3 first, second, products;
    for (Vec3 const& p : points) {
        first += p * mass;
        second += p * p * mass;
        products += Vec3(p.coord(1) * p.coord(2), p.coord(2) * p.coord(0), p.coord(0) * p.coord(1)) * mass;
    }
    return traceable(LumpedDistribution<Numeric>(mass * points.size(), first, second, products));
}

TEST(LumpedDistribution, FollowsThePointMassesThatMakeIt) {
    std::vector<Vec3> const points{{1, 2, 3}, {-4, 0.5, 2}, {0.3, -1, -7}, {2, 2, -1}};
    std::vector<Vec3> moved, scaled;
    for (Vec3 const& point : points) {
        moved.push_back(Transform3_T<Numeric>(generalMotion(), {}).xformPoint(point));
        scaled.push_back(point * 1.5);
    }
    auto const distribution = ofPointMasses(points, 2);
    EXPECT_TRUE(isNear(distribution.transform(generalMotion()), ofPointMasses(moved, 2)));
    // Mass goes with volume, so each point's mass of 2 becomes 2 * 3.375 = 6.75.
    EXPECT_TRUE(
        isNear(distribution.convertVolumeDistribution(1.5), ofPointMasses(scaled, 2 * 1.5 * 1.5 * 1.5)));
}

TEST(LumpedDistribution, BothFormsDescribeOneBody) {
    // Each second moment is half the sum of the other two inertias less its own: (160 + 80 - 208)
    // / 2 = 16, and likewise 64 and 144.
    LumpedDistribution<Traced> const fromInertia(true, 48, {}, {208, 160, 80}, {});
    EXPECT_TRUE(fromInertia.isOperationallyEqual(LumpedDistribution<Traced>(48, {}, {16, 64, 144}, {})));
    EXPECT_FALSE(
        fromInertia.isOperationallyEqual(LumpedDistribution<Traced>(48, {}, {16, 64, 144}, {0, 0, 1})));

    LumpedDistribution<Numeric> const slenderRod(true, 1, {}, {1, 1, 1e-20}, {});
    // The tiny inertia must survive exactly; a detour through second moments would lose 1e-20
    // beside 1.
    EXPECT_EQ(slenderRod.transform(Transform3_T<Numeric>(Vec3::K)).inertia(), Vec3(2, 2, 1e-20));
}

} // namespace
