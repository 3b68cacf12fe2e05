/*
 * Tests how a polygon with holes takes in its loops: it turns the outline and the holes to
 * opposite senses, refuses unusable loops, and keeps a defined state after a refusal. Expected
 * loops are compared with shared boxes, and symbolic coordinates are evaluated where a number is
 * needed. Setting the outline or adding a hole is all or nothing, but replacing the list of holes
 * is not.
 */
#include "sectionChecks.hpp"

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using Refusal = GeneralPolygon::InvalidIndividualBoundary;

Loop const outer = box(0, 0, 4, 4), first = box(1, 1, 2, 2), second = box(3, 1, 3.5, 3);

TEST(GeneralPolygon, OrientsItsLoops) {
    for (GeneralPolygon const& polygon :
         {GeneralPolygon(outer, {first, reversed(second)}),
          GeneralPolygon(std::vector{reversed(outer), reversed(first), second})}) {
        EXPECT_TRUE(isOperationallyEqual(polygon.outerBoundary, outer));
        EXPECT_TRUE(isOperationallyEqual(polygon.innerBoundaries.at(0), reversed(first)));
        EXPECT_TRUE(isOperationallyEqual(polygon.innerBoundaries.at(1), reversed(second)));
        // The outline's 16 less 1 for each hole, the second being 0.5 by 2.
        EXPECT_EQ(polygon.area().evaluate(), 14.0);
        EXPECT_FALSE(polygon == GeneralPolygon(outer, {second, first}));
    }

    // These points enclose no area and so have no sense to correct. The loop is accepted in the
    // order given, and only the later queries report it as invalid.
    Loop const collinear{{0, 0}, {2, 2}, {1, 1}};
    GeneralPolygon const flat(collinear);
    EXPECT_TRUE(isOperationallyEqual(flat.outerBoundary, collinear));
    EXPECT_FALSE(flat.hasPositiveArea().evaluate());
    EXPECT_FALSE(flat.geometricProperties().isValid);
}

TEST(GeneralPolygon, ASmallLoopFarAwayKeepsItsSenseAndArea) {
    // About 1e-6, so the area is about 1e-12. Near -123456.7 the products of coordinates reach
    // 5e9, where doubles lie about 1e-6 apart, so summing such products would lose the area.
    // Differences between corners are exact here.
    double const side = std::ldexp(1.0, -20);
    for (double const far : {1000.1, -123456.7}) {
        Loop const square = box(far, far / 3, far + side, far / 3 + side);
        for (Loop const& given : {square, reversed(square)}) {
            GeneralPolygon const polygon(given);
            EXPECT_TRUE(isOperationallyEqual(polygon.outerBoundary, square));
            EXPECT_DOUBLE_EQ(polygon.area().evaluate(), side * side);
        }
    }
}

TEST(GeneralPolygon, RefusesUnusableLoopsAndStaysAsItWas) {
    GeneralPolygon const original(outer, {first});
    GeneralPolygon polygon = original;
    // In turn: no vertices, too few, two equal neighbours, and a last vertex that repeats the
    // first. Loops close by themselves, so the last case is a duplicate too.
    for (Loop const& bad : {Loop{}, Loop{{0, 0}, {1, 0}}, Loop{{0, 0}, {1, 0}, {1, 0}, {0, 1}},
                            Loop{{0, 0}, {1, 0}, {0, 1}, {0, 0}}}) {
        EXPECT_THROW(polygon.setOuterBoundary(bad), Refusal);
        EXPECT_THROW(polygon.addInnerBoundary(bad), Refusal);
    }
    // An unbound coordinate raises an error of its own kind, and the polygon must be unchanged
    // after that as well.
    EXPECT_THROW(polygon.setOuterBoundary({{0, 0}, {TracedValue<double>::parameter("x"), 0}, {0, 1}}),
                 zq_math::comp_trace::UnboundParameter);
    EXPECT_TRUE(polygon == original);
    EXPECT_THROW(GeneralPolygon(std::vector<Loop>{}), Refusal);
}

TEST(GeneralPolygon, ReplacesItsHolesUpToARefusedOne) {
    GeneralPolygon polygon(outer, {first, second});
    // The argument is the very list being replaced, so clearing it before reading it would lose
    // both holes.
    polygon.setInnerBoundaries(polygon.innerBoundaries);
    EXPECT_TRUE(polygon == GeneralPolygon(outer, {first, second}));

    EXPECT_THROW(polygon.setInnerBoundaries({second, Loop{}, first}), Refusal);
    // The old holes are gone, the one before the refused loop is in, and `first`, which came after
    // it, was never reached.
    EXPECT_TRUE(polygon == GeneralPolygon(outer, {second}));
}

} // namespace
