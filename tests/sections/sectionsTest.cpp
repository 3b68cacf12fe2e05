/*
 * Checks the plane sections themselves: properties, boxes, corner order, parameters, placement,
 * equality and setters. Lists of sections go through the same checks, and computed results are
 * compared with integrals over the polygons of the extruded B-rep, with a reference solver or with
 * a series. One list is built from a scale that may be a constant or the parameter k, so the same
 * shapes serve for numbers and for expressions. A section holds its properties and renews them
 * after a setter has run, which expectChange tests.
 */
#include "sectionChecks.hpp"

#include <gmock/gmock.h>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using Value = TracedValue<double>;
using Sections = std::vector<std::shared_ptr<Closed2DGeometry>>;

double const pi = zqf_get_pi();
Value const k = Value::parameter("k");

template <class... Section>
Sections listOf(Section const&... sections) {
    // Clones the arguments, so the list owns its sections and callers may pass temporaries.
    return {sections.cloneClosed2DGeometry()...};
}

/// No two dimensions of a section are alike. In the last three the web reaches beyond the flanges.
Sections dimensionedSections(Value const& s) {
    // All dimensions are multiples of s, so with s = k the whole shape hangs on the parameter. In
    // the last CShape the web is 0.8 s thick and the flanges 0.6 s and 0.5 s wide.
    return listOf(
        Circle(0.7 * s), AnnularCircle(0.7 * s, 0.2 * s), Rectangle({2 * s, 0.3 * s}),
        AnnularRectangle({2 * s, s}, {0.1 * s, 0.2 * s}), RegularPolygon(3, 0.7 * s), RegularPolygon(7, -s),
        RegularPolygon(64, s), CShape(3 * s, 0.4 * s, 2 * s, 0.2 * s, 0.3 * s, 5 * s),
        IShape(2 * s, 0.4 * s, 3 * s, 0.2 * s, 0.3 * s, 5 * s), LShape(3 * s, 0.2 * s, 0.4 * s, 5 * s),
        TShape(3 * s, 0.4 * s, 0.2 * s, 5 * s), CShape(0.6 * s, 0.4 * s, 0.5 * s, 0.2 * s, 0.8 * s, 2 * s),
        IShape(0.5 * s, 0.4 * s, 0.6 * s, 0.2 * s, 0.8 * s, 2 * s), TShape(0.5 * s, 0.4 * s, 0.8 * s, 2 * s));
}

Sections allSections() {
    Sections sections = dimensionedSections(1.0);
    // The outline has a re-entrant corner at (4, 3), and both boxes lie inside it without
    // touching.
    Loop const outline{{1, 1}, {6, 0}, {7, 5}, {4, 3}, {2, 6}};
    for (auto const& polygon : listOf(GeneralPolygon(), GeneralPolygon(outline),
                                      GeneralPolygon(outline, {box(2, 2, 3, 3), box(5, 1, 6, 2)})))
        sections.push_back(polygon);
    return sections;
}

bool isRound(Closed2DGeometry const& section) {
    return section.graphicsResolution() == 64;
}

void expectBoxAround(AlignedBoundingBox const& box, PolygonSet const& set) {
    // Compares both ways: the box must hold the vertices and also touch them on all six sides.
    for (int axis = 0; axis < 3; ++axis) {
        auto const [low, high] =
            std::minmax_element(set.vertices().begin(), set.vertices().end(),
                                [&](Vec3 const& a, Vec3 const& b) { return a.coord(axis) < b.coord(axis); });
        EXPECT_NEAR(box.minCorner(axis).evaluate(), low->coord(axis), 1e-14);
        EXPECT_NEAR(box.maxCorner(axis).evaluate(), high->coord(axis), 1e-14);
    }
}

// Turns the moments of an area into those of a prism of the given length, centred on z = 0. An
// area of 2 and a length of 1.5 give 2 * 1.5^3 / 12 = 0.5625 for the second moment in z, while the
// first moment in z and the products with z vanish by symmetry.
LumpedDistribution<Traced> swept(Closed2DGeometry::LumpedDistribution2 const& d, double length) {
    return {d.area * length,
            d.firstMoments * length,
            {d.secondMoments.coord(0) * length, d.secondMoments.coord(1) * length,
             d.area * std::pow(length, 3) / 12.0},
            {0.0, 0.0, d.productMoment * length}};
}

TEST(Sections, TheExtrusionIntegratesToBothRecordsAndFillsTheBox) {
    double const length = 1.5;
    int number = 0;
    for (auto const& section : allSections()) {
        SCOPED_TRACE(number++);
        // The extrusion, its box and the distributions are given in the section's own frame, so
        // this motion must leave the comparisons below unchanged.
        section->transform(generalMotion());
        PolygonSet const solid = polygonsOf(*section->symmetricallyExtrudedBrep(length), 1024);
        EXPECT_TRUE(windsAboutNormals(solid));
        expectBoxAround(section->symmetricallyExtrudedBBox(length), solid);

        // The second moments of a polygon of 1024 sides fall 1.3e-5 short of the circle's.
        double const tolerance = isRound(*section) ? 2e-5 : 1e-12;
        LumpedDistribution<Traced> const integrated = solid.volumeDistribution();
        EXPECT_TRUE(isNear(swept(section->areaDistribution(), length), integrated, {}, tolerance));

        auto const p = section->geometricProperties();
        // Ixx is the integral of y squared, while swept expects that of x squared first, so the
        // two change places. For the 2 by 0.3 rectangle Ixx is 2 * 0.3^3 / 12 = 0.0045 and the
        // integral of x squared is 0.2.
        Vector2_T<Traced> const xxAndYy(p.secondMoments.coord(1), p.secondMoments.coord(0));
        EXPECT_TRUE(isNear(swept({p.area, p.centroid * p.area, xxAndYy, p.secondMoments.coord(2)}, length),
                           integrated, {}, tolerance));
        EXPECT_TRUE(p.isValid);
        EXPECT_NEAR((section->area() / p.area).evaluate(), 1.0, 1e-14);
    }
}

TEST(Sections, TheBoxHoldsOutlinesThatFoldBack) {
    // With a width of 0.1 and a vertical leg 0.3 thick, the first angle's bottom edge ends at x =
    // 0.1 - 0.15 = -0.05, but its inner corner lies at 0.15. The box must reach that corner and
    // not stop at the nominal width.
    for (auto const& section :
         listOf(LShape(0.1, 0.3, 0.2, 2), LShape(2, 0.2, 0.3, 0.1), TShape(2, 0.4, 0.2, 0.3)))
        expectBoxAround(section->bBox_(), polygonsOf(*section->brep_(), 0));
}

TEST(Sections, DefaultsMatchTheIndependentSolver) {
    std::pair<char const*, std::shared_ptr<Closed2DGeometry>> const cases[] = {
        {"square", std::make_shared<Rectangle>()},
        {"triangle", std::make_shared<RegularPolygon>(3, 1.0)},
        {"hexagon", std::make_shared<RegularPolygon>(6, 1.0)},
        {"channel", std::make_shared<CShape>()},
        {"i_beam", std::make_shared<IShape>()},
        {"angle", std::make_shared<LShape>()},
        {"tee", std::make_shared<TShape>()},
        {"box_tube", std::make_shared<AnnularRectangle>()},
    };
    for (auto const& [name, section] : cases) {
        SCOPED_TRACE(name);
        ReferenceSection const& r = referenceSection(name);
        auto const exactly = [](double value) { return testing::DoubleNear(value, 1e-12); };
        // The twist results get a relative tolerance of 1e-4. A coordinate of the centre of twist
        // may be 0, so its error is measured against the section's diagonal.
        auto const solved = [](double value, double size) { return testing::DoubleNear(value, 1e-4 * size); };
        double const diagonal = sectionDiagonal(r.loops);
        EXPECT_THAT(numbersOf(section->geometricProperties()),
                    testing::ElementsAre(exactly(r.area), exactly(r.centroid[0]), exactly(r.centroid[1]),
                                         solved(r.centreOfTwist[0], diagonal),
                                         solved(r.centreOfTwist[1], diagonal), exactly(r.secondMoments[0]),
                                         exactly(r.secondMoments[1]), exactly(r.secondMoments[2]),
                                         solved(r.torsionConstant, r.torsionConstant)));
    }
}

TEST(Sections, CornersComeInTheOrderThatNamesThem) {
    // The channel shows where the origin lies: its web is centred on x = 0, and of its height of
    // 14 the flanges take 3 and 1, which leaves 10 between them, from y = -5 to 5. In the angle
    // and the tee the centre lines of the two parts cross at the origin.
    std::pair<std::shared_ptr<BRep>, PlanarLoop> const cases[] = {
        {Rectangle({4, 2}).brep(), {{2, 1}, {-2, 1}, {-2, -1}, {2, -1}}},
        {RegularPolygon().brep(), {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},
        {GeneralPolygon().brep(), {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},
        {CShape(9, 3, 7, 1, 2, 14).brep(),
         {{-1, -6}, {6, -6}, {6, -5}, {1, -5}, {1, 5}, {8, 5}, {8, 8}, {-1, 8}}},
        {IShape(8, 3, 6, 1, 2, 14).brep(),
         {{-3, -6},
          {3, -6},
          {3, -5},
          {1, -5},
          {1, 5},
          {4, 5},
          {4, 8},
          {-4, 8},
          {-4, 5},
          {-1, 5},
          {-1, -5},
          {-3, -5}}},
        {LShape(7, 2, 4, 10).brep(), {{-1, -2}, {6, -2}, {6, 2}, {1, 2}, {1, 8}, {-1, 8}}},
        {TShape(8, 4, 2, 10).brep(),
         {{-1, -8}, {1, -8}, {1, -2}, {4, -2}, {4, 2}, {-4, 2}, {-4, -2}, {-1, -2}}},
    };
    for (auto const& [brep, corners] : cases) {
        ASSERT_EQ(brep->numPoints(), corners.size());
        for (std::size_t i = 0; i < corners.size(); ++i)
            EXPECT_TRUE(isNear(brep->point(i).coords(), {corners[i][0], corners[i][1], 0}));
    }
}

/// Saint-Venant's single series, for the long side a and the short side b.
double rectangleTorsion(double a, double b) {
    // Sums the odd n from 1 to 1999; the terms fall with the fifth power of n. For a = b = 1 the
    // result is about 0.1406.
    double sum = 0;
    for (int n = 1; n < 2000; n += 2)
        sum += std::tanh(n * pi * a / (2 * b)) / std::pow(n, 5);
    return a * b * b * b / 3 * (1 - 192 / std::pow(pi, 5) * b / a * sum);
}

TEST(Sections, ClosedFormTorsionConstantsAreExpressions) {
    auto const at = [](Value const& value, double parameter) {
        BindingSet bindings;
        bindings.bind("k", parameter);
        return value.evaluate(bindings);
    };
    EXPECT_DOUBLE_EQ(at(Circle(k).geometricProperties().torsionConstant, 2), 8 * pi);
    EXPECT_DOUBLE_EQ(at(AnnularCircle(k, 1.0).geometricProperties().torsionConstant, 3), (81 - 16) * pi / 2);

    // The truncated series converges the more slowly, the thinner the rectangle.
    Value const strip = Rectangle({k, 1.0}).geometricProperties().torsionConstant;
    for (auto const& [width, tolerance] : {std::pair(1.0, 2e-8), {2.0, 1e-7}, {10.0, 1e-6}, {1e5, 1.1e-3}})
        EXPECT_NEAR(at(strip, width) / rectangleTorsion(width, 1), 1.0, tolerance) << width;
}

TEST(Sections, BrepsAndBoxesFollowTheirParameters) {
    BindingSet bindings;
    bindings.bind("k", 1.7);
    // The comparisons are exact, so binding k to 1.7 must give the very numbers that building with
    // 1.7 gives.
    Sections const symbolic = dimensionedSections(k), constant = dimensionedSections(1.7);
    for (std::size_t i = 0; i < symbolic.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(polygonsOf(*symbolic[i]->brep(), 8, bindings) == polygonsOf(*constant[i]->brep(), 8));
        EXPECT_TRUE(polygonsOf(*symbolic[i]->symmetricallyExtrudedBrep(k), 8, bindings) ==
                    polygonsOf(*constant[i]->symmetricallyExtrudedBrep(1.7), 8));
        EXPECT_EQ(Vec3(symbolic[i]->bBox_().dimensions(), bindings),
                  Vec3(constant[i]->bBox_().dimensions(), {}));
    }
}

TEST(Sections, OnlyTheFlatBrepIsPlaced) {
    Transform3_T<Traced> const first({1, 2, 3}), second = generalMotion();
    for (auto const& section :
         listOf(Circle(1, first), AnnularCircle(2, 1, first), Rectangle({1, 2}, first),
                AnnularRectangle({3, 4}, {1, 1}, first), CShape(3, 1, 3, 1, 1, 5, first),
                IShape(3, 1, 3, 1, 1, 5, first), LShape(3, 1, 1, 5, first), TShape(3, 1, 1, 5, first))) {
        section->transform(second);
        // What brep_ returns stays in the section's frame, and its z is the constant 0 rather than
        // a small number. In brep the constructor's transform acts first and the later one on its
        // result; swapping them would give another point.
        Vector3_T<Traced> const local = section->brep_()->curve(0).startPoint();
        EXPECT_TRUE(local.coord(2).equalConstant(0.0));
        EXPECT_TRUE(isNear(section->brep()->curve(0).startPoint(),
                           Vec3(second.xformPoint(first.xformPoint(local)), {})));
    }
}

TEST(Sections, EachEqualsItsCloneWhereverThatIsAndNothingElse) {
    Sections const sections = allSections();
    for (auto const& a : sections) {
        auto const clone = std::dynamic_pointer_cast<Closed2DGeometry>(a->clone());
        // Moving the clone must not matter, as placement is no part of equality. The right-hand
        // side below compares pointers, so it is true just when a section meets its own clone.
        clone->transform(generalMotion());
        for (auto const& b : sections)
            EXPECT_EQ(*clone == *b, a == b);
    }
    // Both have the same six default dimensions, so the type must tell them apart.
    EXPECT_FALSE(CShape() == IShape());
    EXPECT_FALSE(Circle() == Rectangle());
}

template <class Section>
struct Watched : Section {
    using Section::propertiesStale;
};

/// The change must turn a default section, whose properties are current, into the expected one.
template <class Section, class Change>
void expectChange(Section const& expected, Change const& change) {
    Watched<Section> section;
    // Brings the properties up to date, so that a setter which failed to mark them stale would
    // leave the old numbers in place for the final comparison.
    section.geometricProperties();
    section.transform(generalMotion());
    // Neither moving a section nor copying it makes its properties stale.
    EXPECT_FALSE(Watched<Section>(section).propertiesStale);
    EXPECT_FALSE(section == expected);

    change(section);
    EXPECT_TRUE(section == expected);
    EXPECT_EQ(numbersOf(section.geometricProperties()), numbersOf(expected.geometricProperties()));
}

TEST(Sections, EverySetterRenewsTheProperties) {
    expectChange(Circle(2), [](auto& s) { s.radius(2); });
    expectChange(AnnularCircle(2, 0.1), [](auto& s) { s.radius(2); });
    expectChange(AnnularCircle(1, 0.3), [](auto& s) { s.thickness(0.3); });
    expectChange(Rectangle({1, 2}), [](auto& s) { s.size({1, 2}); });
    expectChange(AnnularRectangle({1, 2}, {0.1, 0.1}), [](auto& s) { s.size({1, 2}); });
    expectChange(AnnularRectangle({1, 1}, {0.1, 0.2}), [](auto& s) { s.thickness({0.1, 0.2}); });
    expectChange(RegularPolygon(5, 1), [](auto& s) { s.numSides(5); });
    expectChange(RegularPolygon(4, 2), [](auto& s) { s.radius(2); });

    expectChange(CShape(0.1, 0.02, 0.2, 0.02, 0.02, 0.6), [](auto& s) { s.topFlangeWidth(0.1); });
    expectChange(CShape(0.2, 0.1, 0.2, 0.02, 0.02, 0.6), [](auto& s) { s.topFlangeThickness(0.1); });
    expectChange(CShape(0.2, 0.02, 0.1, 0.02, 0.02, 0.6), [](auto& s) { s.bottomFlangeWidth(0.1); });
    expectChange(IShape(0.2, 0.02, 0.2, 0.1, 0.02, 0.6), [](auto& s) { s.bottomFlangeThickness(0.1); });
    expectChange(IShape(0.2, 0.02, 0.2, 0.02, 0.1, 0.6), [](auto& s) { s.webThickness(0.1); });
    expectChange(IShape(0.2, 0.02, 0.2, 0.02, 0.02, 0.1), [](auto& s) { s.endToEndHeight(0.1); });
    expectChange(LShape(0.1, 0.02, 0.02, 0.6), [](auto& s) { s.endToEndWidth(0.1); });
    expectChange(LShape(0.2, 0.1, 0.02, 0.6), [](auto& s) { s.verticalLegThickness(0.1); });
    expectChange(LShape(0.2, 0.02, 0.1, 0.6), [](auto& s) { s.horizontalLegThickness(0.1); });
    expectChange(LShape(0.2, 0.02, 0.02, 0.1), [](auto& s) { s.endToEndHeight(0.1); });
    expectChange(TShape(0.1, 0.02, 0.02, 0.6), [](auto& s) { s.flangeWidth(0.1); });
    expectChange(TShape(0.2, 0.1, 0.02, 0.6), [](auto& s) { s.flangeThickness(0.1); });
    expectChange(TShape(0.2, 0.02, 0.1, 0.6), [](auto& s) { s.webThickness(0.1); });
    expectChange(TShape(0.2, 0.02, 0.02, 0.1), [](auto& s) { s.endToEndHeight(0.1); });

    Loop const hole = box(0, 0, 0.3, 0.3);
    expectChange(GeneralPolygon(hole), [&](auto& s) { s.setOuterBoundary(hole); });
    expectChange(GeneralPolygon(GeneralPolygon().outerBoundary, {hole}),
                 [&](auto& s) { s.addInnerBoundary(hole); });

    // The helper expectChange starts from a default polygon, which has no hole to remove, so this
    // case is written out. The area goes from 4 - 0.09 = 3.91 back to 4.
    GeneralPolygon pierced(box(-1, -1, 1, 1), {hole});
    pierced.geometricProperties();
    pierced.resetInnerBoundaries();
    EXPECT_EQ(pierced.geometricProperties().area.evaluate(), 4.0);
}

TEST(RegularPolygon, HasThreeToSixtyFourSides) {
    RegularPolygon polygon(5, 1.0);
    for (unsigned long const count : {0ul, 2ul, 65ul, std::numeric_limits<unsigned long>::max()}) {
        EXPECT_THROW(polygon.numSides(count), RegularPolygon::InvalidNumberOfSides);
        EXPECT_THROW(RegularPolygon(count, 1.0), RegularPolygon::InvalidNumberOfSides);
    }
    // A refused count leaves the old one in place.
    EXPECT_EQ(polygon.numSides(), 5u);
}

} // namespace
