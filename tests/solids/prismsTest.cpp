/*
 * Checks solids made by extending a flat section along z, centred on z = 0. The same shape can be
 * reached through several classes, so the tests compare their mass properties and B-reps while
 * expecting the objects themselves to differ. Others fix how features are numbered from the loop,
 * which sections are refused without harm to the object, and who owns the section.
 */
#include "featureLists.hpp"

#include <qarn2/geom.hpp>

#include <support/geometryChecks.hpp>

namespace qarn2::test {
namespace {

using namespace geom;
using Loop = std::vector<Vector2_T<Traced>>;

Loop const triangle{{0, 0}, {4, 0}, {0, 3}};

TEST(Prisms, DefaultToTheSameDiamondButAreNotEqual) {
    // A square with corners at distance 1 on the axes and unit length: the area is 2, x and y each
    // give 4 / 12 = 1 / 3, and z gives 2 / 12 = 1 / 6.
    LumpedDistribution<Traced> const diamond(2, {}, {1.0 / 3, 1.0 / 3, 1.0 / 6}, {});
    EXPECT_TRUE(isNear(Extrusion().volumeDistribution(), diamond));
    EXPECT_TRUE(isNear(GeneralPrism().volumeDistribution(), diamond));
    EXPECT_TRUE(isNear(RegularPrism().volumeDistribution(), diamond));
    EXPECT_FALSE(GeneralPrism() == RegularPrism());
    EXPECT_FALSE(GeneralPrism() == Extrusion(GeneralPolygon(), 1.0));
}

TEST(Prisms, FeaturesFollowTheLoop) {
    auto const brep = GeneralPrism(triangle, 2.0).brep();
    ASSERT_EQ(surfaceNames(*brep),
              (Names{"Top Face", "Side Face 1", "Side Face 2", "Side Face 3", "Bottom Face"}));
    ASSERT_EQ(curveNames(*brep),
              (Names{"Top Edge 1", "Bottom Edge 1", "Side Edge 1", "Top Edge 2", "Bottom Edge 2",
                     "Side Edge 2", "Top Edge 3", "Bottom Edge 3", "Side Edge 3"}));
    ASSERT_EQ(pointNames(*brep), (Names{"Top Vertex 1", "Bottom Vertex 1", "Top Vertex 2", "Bottom Vertex 2",
                                        "Top Vertex 3", "Bottom Vertex 3"}));

    using Points = std::vector<Vec3>;
    // Side face k runs from corner k to the next, wound so that its normal points outward. The
    // bottom face lists the loop backwards, so that its normal points down.
    EXPECT_EQ(brep->surface(2).polygonSet({}, 0).vertices(),
              (Points{{4, 0, 1}, {4, 0, -1}, {0, 3, -1}, {0, 3, 1}}));
    EXPECT_EQ(brep->surface(4).polygonSet({}, 0).vertices(), (Points{{0, 3, -1}, {4, 0, -1}, {0, 0, -1}}));
    // Curves come in threes per corner (top, bottom, side) and points in twos, so curve 3 is the
    // top edge from corner 2 to corner 3 and point 3 is the bottom of corner 2. Side edges run
    // upward.
    EXPECT_EQ(brep->curve(3).polyline({}, 0).vertices(), (Points{{4, 0, 1}, {0, 3, 1}}));
    EXPECT_EQ(brep->curve(4).polyline({}, 0).vertices(), (Points{{4, 0, -1}, {0, 3, -1}}));
    EXPECT_EQ(brep->curve(5).polyline({}, 0).vertices(), (Points{{4, 0, -1}, {4, 0, 1}}));
    EXPECT_TRUE(isNear(brep->point(3).coords(), {4, 0, -1}));
}

TEST(RegularPrism, FormsItsSecondMomentsToTheLastBit) {
    double const r = 1.3, length = 0.7;
    for (unsigned long n = 3; n <= 64; ++n) {
        double const t = zqf_get_pi() / static_cast<double>(n), c = zqf_cos(t), s = zqf_sin(t);
        double sinSum = 0, cosSum = 0;
        for (unsigned long k = 0; k < n; ++k) {
            // Odd multiples of t are the directions of the side midpoints. Both sums equal n / 2
            // in exact arithmetic, but their rounded values need not, so they are added up term by
            // term.
            double const angle = static_cast<double>(2 * k + 1) * t;
            sinSum += zqf_sin(angle) * zqf_sin(angle);
            cosSum += zqf_cos(angle) * zqf_cos(angle);
        }
        // The comparison below is exact, so the grouping of these products is part of what is
        // tested: regrouping a factor can change the last bit.
        double const volume = static_cast<double>(n) * (r * r) * c * s * length;
        double const w = volume / (6.0 * static_cast<double>(n)) * (r * r);
        Vec3 const expected(w * (3 * cosSum * (c * c) + (s * s) * sinSum),
                            w * (3 * sinSum * (c * c) + (s * s) * cosSum), volume / 12 * (length * length));
        EXPECT_EQ(Vec3(RegularPrism(n, r, length).volumeDistribution().secondMoments(), {}), expected) << n;
    }
}

TEST(GeneralPrism, IntegralAgreesWithTheSectionAndIsExactlySymmetric) {
    Loop const distant{{100.1, 50.3}, {104.7, 51.1}, {101.9, 52.2}, {100.4, 57.9}};
    auto const distribution = GeneralPrism(distant, 0.3).volumeDistribution();
    EXPECT_TRUE(isNear(distribution, Extrusion(GeneralPolygon(distant), 0.3).volumeDistribution()));
    // The prism reaches equally far above and below z = 0, so the moments that are odd in z must
    // be the constant zero and not a small rounding residue, even with a section far from the
    // origin.
    EXPECT_TRUE(distribution.firstMoments().coord(2).equalConstant(0));
    EXPECT_TRUE(distribution.products().coord(0).equalConstant(0));
    EXPECT_TRUE(distribution.products().coord(1).equalConstant(0));
}

TEST(GeneralPrism, WithHolesIsNamedAsAnExtrusion) {
    GeneralPolygon const pierced(triangle, {{{1, 1}, {2, 1}, {1, 2}}});
    GeneralPrism prism(pierced, 2.0);
    EXPECT_TRUE(*prism.brep() == *Extrusion(pierced, 2.0).brep());
    // The qualified call bypasses the override and reaches the base version, which yields an empty
    // B-rep.
    EXPECT_TRUE(*prism.ExtrusionI::brep() == BRep());

    // Replaces the outer loop and keeps the hole: the area is 5 * 4 / 2 = 10 less 0.5, and the
    // length is 2.
    prism.crossSection({{0, 0}, {5, 0}, {0, 4}});
    EXPECT_NEAR(prism.volumeDistribution().measure().evaluate(), 2 * (10 - 0.5), 1e-12);
}

TEST(Prisms, RefusedSectionChangesNothing) {
    GeneralPrism general;
    for (Loop const& bad : {Loop{{0, 0}, {1, 0}}, Loop{{0, 0}, {1, 0}, {1, 0}, {0, 1}}}) {
        EXPECT_THROW(general.crossSection(bad), GeneralPrism::InvalidCrossSection);
        EXPECT_THROW(GeneralPrism(bad, 1.0), GeneralPrism::InvalidCrossSection);
    }
    EXPECT_TRUE(general == GeneralPrism());

    RegularPrism regular;
    for (unsigned long const bad : {0, 2, 65}) {
        EXPECT_THROW(regular.numSides(bad), RegularPrism::InvalidNumberSides);
        EXPECT_THROW(RegularPrism(bad, 1.0, 1.0), RegularPrism::InvalidNumberSides);
    }
    EXPECT_TRUE(regular == RegularPrism());
}

TEST(Extrusion, SharesItsSectionWithNothing) {
    Circle circle(2.0);
    Extrusion const original(circle, 3.0);
    circle.radius(5.0);
    EXPECT_TRUE(original.crossSection() == Circle(2.0));
    EXPECT_EQ(original.graphicsResolution(), 64);

    Extrusion copied = original, assigned;
    assigned = original;
    for (Extrusion* const copy : {&copied, &assigned}) {
        EXPECT_NE(&copy->crossSection(), &original.crossSection());
        *copy = *copy;
        // The argument refers to the section being replaced, so the setter must copy it before
        // letting go of the old one.
        copy->crossSection(copy->crossSection());
        EXPECT_TRUE(*copy == original);
    }
}

} // namespace
} // namespace qarn2::test
