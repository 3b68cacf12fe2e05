/*
 * Checks the boundary representations built from sections: the names and order of their faces,
 * edges and vertices, where these lie, and which outlines are refused. Several tests use a 4 by 4
 * square with a triangular hole, whose 4 + 3 = 7 corners set the expected counts. The helpers
 * reduce a B-rep to names, corners and edge ends.
 */
#include "sectionChecks.hpp"

#include <gmock/gmock.h>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using testing::ElementsAre;
using Section = Closed2DGeometry;

// The square runs counter-clockwise and the hole clockwise, so material lies to the left of both.
Loop const outer = box(0, 0, 4, 4), hole{{1, 1}, {1, 2}, {2, 1}};

/// Of the surfaces, then the curves, then the points.
std::vector<std::u16string> namesOf(BRep const& brep) {
    std::vector<std::u16string> names;
    for (std::size_t i = 0; i < brep.numSurfaces(); ++i)
        names.push_back(brep.surface(i).name());
    for (std::size_t i = 0; i < brep.numCurves(); ++i)
        names.push_back(brep.curve(i).name());
    for (BRepPoint const& point : brep.points())
        names.push_back(point.name());
    return names;
}

std::vector<Vec3> cornersOf(BRepSurface const& surface) {
    return surface.polygonSet({}, 0).vertices();
}

void expectEdge(BRepCurve const& curve, std::u16string const& name, Vec3 const& start, Vec3 const& end) {
    EXPECT_EQ(curve.name(), name);
    EXPECT_TRUE(isNear(curve.startPoint(), start));
    EXPECT_TRUE(isNear(curve.endPoint(), end));
}

TEST(SectionBreps, FlatFeaturesAreNumberedOnThroughTheHoles) {
    BRep const brep = *Section::brep_(outer, {hole});
    ASSERT_EQ(namesOf(brep).size(), 1u + 7 + 7);
    // Edges run from their own corner to the next in the same loop: the fourth closes the square,
    // the seventh closes the hole, and neither leads from one loop into the other.
    expectEdge(brep.curve(3), u"Edge 4", {0, 4, 0}, {0, 0, 0});
    expectEdge(brep.curve(6), u"Edge 7", {2, 1, 0}, {1, 1, 0});
    EXPECT_EQ(brep.point(4).name(), u"Vertex 5");
    EXPECT_TRUE(isNear(brep.point(4).coords(), {1, 1, 0}));

    BRepSurface const& face = brep.surface(0);
    EXPECT_EQ(face.name(), u"Face");
    EXPECT_TRUE(face.isTriangulated() && face.isSmooth());
    EXPECT_EQ(face.canonicalPointName(), u"Reference Point");
    EXPECT_EQ(face.canonicalDirectionName(), u"Normal");
    EXPECT_TRUE(isNear(face.canonicalDirection(), Vec3::K));
    EXPECT_FALSE(Section::brep_(outer, {})->isTriangulated());
}

TEST(SectionBreps, ExtrudedFeaturesFollowTheCorners) {
    BRep const brep = *Section::symmetricallyExtrudedBrep_(outer, {hole}, 2.0);
    // Seven corners give 2 caps and 7 sides, 3 edges per corner and 2 vertices per corner. Corner
    // 5, the hole's first, has index 4, so its side is surface 2 + 4 = 6, its edges start at curve
    // 3 * 4 = 12 and its vertices at point 2 * 4 = 8.
    ASSERT_EQ(namesOf(brep).size(), 9u + 21 + 14);
    for (auto const& [i, name, z] : {std::tuple(0, u"Top Face", 1.0), std::tuple(1, u"Bottom Face", -1.0)}) {
        EXPECT_EQ(brep.surface(i).name(), name);
        EXPECT_TRUE(isNear(brep.surface(i).canonicalPoint(), {0, 0, z}));
        EXPECT_TRUE(isNear(brep.surface(i).canonicalDirection(), {0, 0, z}));
    }
    EXPECT_EQ(brep.surface(6).name(), u"Side Face 5");
    // Taken in this order, the corners give a normal along +x, into the hole and away from the
    // material.
    EXPECT_THAT(cornersOf(brep.surface(6)),
                ElementsAre(Vec3(1, 1, 1), Vec3(1, 1, -1), Vec3(1, 2, -1), Vec3(1, 2, 1)));
    expectEdge(brep.curve(12), u"Top Edge 5", {1, 1, 1}, {1, 2, 1});
    expectEdge(brep.curve(13), u"Bottom Edge 5", {1, 1, -1}, {1, 2, -1});
    expectEdge(brep.curve(14), u"Side Edge 5", {1, 1, -1}, {1, 1, 1});
    EXPECT_EQ(brep.point(8).name(), u"Top Vertex 5");
    EXPECT_EQ(brep.point(9).name(), u"Bottom Vertex 5");
    EXPECT_TRUE(isNear(brep.point(9).coords(), {1, 1, -1}));
}

TEST(SectionBreps, RoundSectionsHaveRimsAndNoVertices) {
    EXPECT_THAT(namesOf(*Circle().brep_()), ElementsAre(u"Face", u"Edge"));
    EXPECT_THAT(namesOf(*AnnularCircle().brep_()), ElementsAre(u"Face", u"Edge 1", u"Edge 2"));
    EXPECT_THAT(namesOf(*Circle().symmetricallyExtrudedBrep(2.0)),
                ElementsAre(u"Top Face", u"Bottom Face", u"Side Face", u"Top Edge", u"Bottom Edge"));

    BRep const tube = *AnnularCircle().symmetricallyExtrudedBrep(2.0);
    EXPECT_THAT(namesOf(tube), ElementsAre(u"Top Face", u"Bottom Face", u"Side Face 1", u"Side Face 2",
                                           u"Top Edge 1", u"Top Edge 2", u"Bottom Edge 1", u"Bottom Edge 2"));
    EXPECT_TRUE(isNear(tube.curve(0).startPoint(), {1, 0, 1}));
    EXPECT_TRUE(isNear(tube.curve(3).startPoint(), {-0.9, 0, -1}));
}

TEST(SectionBreps, TheHollowRectanglesCapsAreKeyholes) {
    BRep const tube = *AnnularRectangle({8, 6}, {1, 2}).symmetricallyExtrudedBrep(2.0);
    ASSERT_EQ(namesOf(tube).size(), 10u + 24 + 16);
    // One loop covers the ring: round the inner rectangle, across to (4, 3), round the outer one
    // and back across the same cut. Seen from above the outer part runs clockwise, so the cap
    // faces down.
    EXPECT_THAT(cornersOf(tube.surface(1)),
                ElementsAre(Vec3(3, 1, -1), Vec3(-3, 1, -1), Vec3(-3, -1, -1), Vec3(3, -1, -1),
                            Vec3(3, 1, -1), Vec3(4, 3, -1), Vec3(4, -3, -1), Vec3(-4, -3, -1),
                            Vec3(-4, 3, -1), Vec3(4, 3, -1)));
    expectEdge(tube.curve(12), u"Top Edge 5", {3, 1, 1}, {3, -1, 1});
}

TEST(SectionBreps, SliversInTheBottomCapFaceDown) {
    // The hole's tip misses the diagonal side by one rounding error.
    Loop const triangle{{0, 0}, {1, 0}, {1, 1}};
    Loop const nearlyTouching{{0.5, std::nextafter(0.5, 0.0)}, {0.8, 0.2}, {0.6, 0.2}};
    PolygonSet const cap =
        Section::symmetricallyExtrudedBrep_(triangle, {nearlyTouching}, 1.0)->surface(1).polygonSet({}, 0);
    // Six corners and one hole make 6 triangles. The comparison is exact, so the thinnest of them
    // must also report the cap's own normal.
    EXPECT_EQ(cap.faceNormals(), std::vector<Vec3>(6, -Vec3::K));
}

TEST(SectionBreps, NoneIsBuiltWithoutAFace) {
    using Refusal = PolygonalSurface::InvalidGeometry;
    EXPECT_THROW(Section::brep_({{0, 0}, {1, 0}}), Refusal);

    // The hole spans x from 3 to 5 and so crosses the square's side at x = 4.
    GeneralPolygon const crossed(outer, {box(3, 1, 5, 2)});
    EXPECT_THROW(crossed.brep(), Refusal);
    EXPECT_THROW(crossed.symmetricallyExtrudedBrep(1.0), Refusal);

    // An empty inner loop is skipped and does not shift the numbering.
    EXPECT_TRUE(*Section::brep_(outer, {Loop{}, hole}) == *Section::brep_(outer, {hole}));
}

} // namespace
