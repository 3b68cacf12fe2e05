/*
 * Checks that shapes turn into B-reps made of triangles, by comparing face lists, areas, names,
 * counts and exceptions. Plain outlines go through `trianglesOf`, which wraps one loop in a B-rep,
 * moves it and triangulates it for meshing. `cover` then judges the result by signed areas, so a
 * test need not fix which split was chosen. Whole geometries go through `triangulated` or straight
 * to the two library functions, whose resolutions differ. The last test gathers inputs that must
 * be refused.
 */
#include "meshingInputs.hpp"

#include <support/BrepFacets.hpp>
#include <support/sectionShapes.hpp>
#include <support/standardGeometries.hpp>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using Faces = std::vector<PolygonSet::Face>;

/// The triangles that a polygonal surface with this outline becomes, after a motion.
PolygonSet trianglesOf(PlanarLoop const& outline, double normalZ = 1,
                       Transform3_T<Traced> const& motion = {}) {
    auto const corners = traced(outline);
    BRep brep;
    brep.addSurface(PolygonalSurface({corners.begin(), corners.end()}, Vector3_T<Traced>(0, 0, normalZ)));
    brep.transform(motion);
    return polygonsOf(*triangulated(GenericGeometry(brep)), 0);
}

/// Whether the triangles all face this way, none is a sliver, and together they have this area.
testing::AssertionResult cover(PolygonSet const& set, Vec3 const& normal, double area) {
    // The sum alone would not do, because areas are signed and a flipped triangle can cancel an
    // overlap. Fanning the dart (0,0), (4,1), (0,2), (1,1) from its first vertex gives 4 and -1,
    // which add up to the correct 3.
    double sum = 0;
    for (auto const& f : set.faces()) {
        Vec3 const& first = set.vertex(f[0]);
        double const part = (set.vertex(f[1]) - first).cross(set.vertex(f[2]) - first).dot(normal) / 2;
        // A triangle that faces against `normal` has a negative part, so this one bound refuses
        // flipped triangles as well as slivers and empty ones.
        if (f.size() != 3 || part < 1e-4 * area)
            return testing::AssertionFailure() << "a face has the area " << part;
        sum += part;
    }
    if (std::abs(sum - area) > 1e-12 * area)
        return testing::AssertionFailure() << "the area is " << sum;
    return windsAboutNormals(set);
}

TEST(TriangulatedBrep, SplitsFromTheFirstVertexWhereThatIsSound) {
    EXPECT_EQ(trianglesOf(regularPolygon(6, 1)).faces(), (Faces{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}}));
    // The same dart as in the next test, but listed from its concave corner. From there both fan
    // triangles have the area 1.5, so the simple split is valid and expected.
    PlanarLoop const dartFromItsNotch{{1, 1}, {0, 0}, {4, 1}, {0, 2}};
    EXPECT_EQ(trianglesOf(dartFromItsNotch).faces(), (Faces{{0, 1, 2}, {0, 2, 3}}));
}

TEST(TriangulatedBrep, CoversExactlyTheFacesThatAFanWouldNot) {
    // With each of these outlines a fan from the first vertex yields a triangle of zero or
    // negative area. In the L, the corners (2,0), (1,1), (1,2) give -0.5, for example.
    std::pair<PlanarLoop, double> const faces[] = {
        {{{0, 0}, {4, 1}, {0, 2}, {1, 1}}, 3},                 // a concave quadrilateral
        {{{0, 0}, {1, 0}, {2, 0}, {1, 1}}, 1},                 // a triangle with a vertex on its base
        {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, 2},         // convex, with collinear vertices
        {{{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},         // a repeated vertex
        {{{2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}}, 3}, // an L
    };
    // The image of +z under the motion. The areas expected below stay the same, so the motion has
    // to preserve lengths.
    Vec3 const turnedUp(generalMotion().xformDirK(), {});
    for (auto const& [outline, area] : faces) {
        SCOPED_TRACE(testing::PrintToString(outline));
        EXPECT_TRUE(cover(trianglesOf(outline), Vec3::K, area));
        EXPECT_TRUE(cover(trianglesOf(outline, 1, generalMotion()), turnedUp, area));
        // A face keeps its winding, which is what its neighbours agree with, whatever normal it was given.
        EXPECT_TRUE(cover(trianglesOf(outline, -1), Vec3::K, area));
    }
    // The first and third sides cross at (4/3, 2/3). The signed area is 1 rather than 0, so a
    // check for an empty outline would not catch this loop.
    EXPECT_THROW(trianglesOf({{0, 0}, {2, 1}, {2, 0}, {0, 2}}), PolygonSet::BadVertexSequence);
}

TEST(TriangulatedBrep, KeyholesLeaveTheirHolesOpen) {
    // The area of a regular polygon with 64 corners on the unit circle: 64 triangles of sin(2 pi /
    // 64) / 2 each. The annulus is made of such polygons too, so its area is (1 - 0.25) times this
    // and not 0.75 pi.
    double const unitPolygon = 32 * std::sin(zqf_get_pi() / 32);
    EXPECT_TRUE(cover(polygonsOf(*triangulated(AnnularCircle(1.0, 0.5)), 0), Vec3::K, 0.75 * unitPolygon));
    // Walls 1 thick leave an opening of 2 by 1, so 12 - 2 = 10 remains. Triangles laid across the
    // opening would raise the sum.
    EXPECT_TRUE(cover(polygonsOf(*triangulated(AnnularRectangle({4, 3}, {1, 1})), 0), Vec3::K, 10));
}

TEST(TriangulatedBrep, SurfacesKeepTheirOrderNamesAndFrames) {
    Cylinder const cylinder(2.0, 3.0);
    auto const original = cylinder.brep();
    auto const brep = getTriangulatedBrep(cylinder.clone());
    EXPECT_EQ(brep->numCurves(), original->numCurves());
    ASSERT_EQ(brep->numSurfaces(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        BRepSurface const &made = brep->surface(i), &given = original->surface(i);
        EXPECT_TRUE(made.isTriangulated() && made.isSmooth());
        EXPECT_EQ(made.name(), given.name());
        EXPECT_EQ(made.canonicalPointName(), given.canonicalPointName());
        EXPECT_EQ(made.canonicalDirectionName(), given.canonicalDirectionName());
        EXPECT_TRUE(isNear(made.canonicalPoint(), {given.canonicalPoint(), {}}));
        EXPECT_TRUE(isNear(made.canonicalDirection(), {given.canonicalDirection(), {}}));
        // The vertices are compared exactly, without a tolerance: the stored triangles must use
        // the very points that the original surface gives at 64. The triangulated surface is asked
        // with 0 here.
        EXPECT_EQ(made.polygonSet({}, 0).vertices(), given.polygonSet({}, 64).vertices());
    }
}

TEST(TriangulatedBrep, MeshingHasResolutionsOfItsOwn) {
    auto const numFaces = [](std::shared_ptr<BRep> const& brep) { return polygonsOf(*brep, 0).numFaces(); };
    EXPECT_EQ(numFaces(getTriangulatedBrep(standardGeometry("sphere"))), 20u * 4 * 4);
    // Meshing gets four times the triangles for this sphere, 1280 instead of 320, whereas the
    // ellipsoid below stays at 320 even through the meshing function. Changing one resolution must
    // not move the others.
    EXPECT_EQ(numFaces(getTriangulatedBrepForMeshing(standardGeometry("sphere"))), 20u * 4 * 4 * 4);
    EXPECT_EQ(numFaces(triangulated(Ellipsoid())), 20u * 4 * 4);
    EXPECT_EQ(numFaces(getTriangulatedBrepForMeshing(standardGeometry("cone"))), 2u * 180);
}

TEST(TriangulatedBrep, AGeneralPolygonIsPlacedAsAWhole) {
    auto const outer = traced(rectangleLoop(0, 0, 3, 3));
    // The third outline passes through (1, 1) twice: two unit squares that touch at a corner, with
    // a total area of 2. Unlike a repeated neighbour, this vertex comes back later in the loop.
    std::pair<GeneralPolygon, double> polygons[] = {
        {GeneralPolygon(outer), 9},
        {GeneralPolygon(outer, {traced(rectangleLoop(1, 1, 2, 2))}), 8},
        {GeneralPolygon(traced({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}})), 2},
    };
    for (auto& [polygon, area] : polygons) {
        polygon.transform(generalMotion());
        auto const brep = triangulated(polygon);
        ASSERT_EQ(brep->numSurfaces(), 1u);
        EXPECT_TRUE(brep->surface(0).name().empty());
        PolygonSet const set = polygonsOf(*brep, 0);
        EXPECT_TRUE(cover(set, {generalMotion().xformDirK(), {}}, area));
        // Together with the loop below, this ties the B-rep's points to the moved triangles: as
        // many points as vertices, and each on a facet. Points left behind in the polygon's own
        // plane would fail.
        ASSERT_EQ(set.numVertices(), brep->numPoints());
        for (auto const& point : brep->points())
            EXPECT_TRUE(BrepFacets(*brep).passWithin(1e-12, {point.canonicalPoint(), {}}));
    }
}

TEST(TriangulatedBrep, SaysWhyThereIsNone) {
    EXPECT_THROW(getTriangulatedBrep(nullptr), std::invalid_argument);
    EXPECT_THROW(getTriangulatedBrepForMeshing(nullptr), std::invalid_argument);
    EXPECT_THROW(triangulated(Tire()), Geometry::NotPolygonizable);
    EXPECT_THROW(triangulated(Sphere(TracedValue<double>::parameter("r"))), qarn2::Exception);

    // The polygon itself accepts a hole outside its outline, since it is built outside any
    // EXPECT_THROW. The refusal comes only when it is triangulated, alone or as the section of an
    // extrusion.
    GeneralPolygon const holeOutside(traced(rectangleLoop(0, 0, 1, 1)), {traced(rectangleLoop(2, 2, 3, 3))});
    EXPECT_THROW(triangulated(holeOutside), PolygonalSurface::InvalidGeometry);
    EXPECT_THROW(triangulated(Extrusion(holeOutside, 1.0)), PolygonalSurface::InvalidGeometry);
}

} // namespace
