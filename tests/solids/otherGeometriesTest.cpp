/*
 * Checks geometries that have a fixed shape or are built from given data: how they compare, copy
 * and scale, and what they do with bad input. The tests stand alone and share one unbound
 * parameter, which shows where a symbolic value is carried along and where it raises an error.
 * Most results are read through brep(), with polygonsOf turning a surface into a mesh whose
 * vertices, faces and normals can be compared.
 */
#include <qarn2/geom.hpp>

#include <support/geometryChecks.hpp>

namespace qarn2::test {
namespace {

using namespace geom;
using Faces = std::vector<PolygonSet::Face>;

TracedValue<double> const parameter = TracedValue<double>::parameter("p");

TEST(GenericGeometry, PrefersItsDistributionAndScalesItWithTheBrep) {
    BRep const brep = *Brick({1, 2, 3}).brep();
    GenericGeometry const original(brep, Sphere().volumeDistribution());
    GenericGeometry given = original, integrated(brep);
    EXPECT_FALSE(given == integrated);
    EXPECT_FALSE(given == GenericGeometry(brep, Brick().volumeDistribution()));

    // Doubling the size multiplies the sphere's volume by 8 and its inertia by 32. The B-rep is
    // still a brick, so a distribution integrated from it would fail the first isNear. data()
    // agrees although the distributions differ.
    given.scale(2.0);
    integrated.scale(2.0);
    EXPECT_TRUE(given.data() == integrated.data());
    EXPECT_TRUE(isNear(given.volumeDistribution(), Sphere(2.0).volumeDistribution()));
    EXPECT_TRUE(isNear(integrated.volumeDistribution(), Brick({2, 4, 6}).volumeDistribution()));
    EXPECT_TRUE(isNear(original.volumeDistribution(), Sphere().volumeDistribution()));

    // Assignment also takes over the lack of a given distribution. Clearing surfaces through the
    // returned pointer must not make the two solids differ.
    given = integrated;
    EXPECT_FALSE(given.hasPrecomputedVolumeDistribution());
    given.brep()->clearSurfaces();
    EXPECT_TRUE(given == integrated);
}

TEST(GenericGeometry, RefusedFactorChangesNothing) {
    BRep brep = *Brick().brep();
    // The mesh comes after the brick's six faces, so a scaling that worked in place and threw on
    // reaching the mesh would leave those faces changed.
    brep.addSurface(MeshSurface(polygonsOf(brep, 0)));
    GenericGeometry const original(brep, Brick().volumeDistribution());
    GenericGeometry solid = original;
    EXPECT_THROW(solid.scale(parameter), PolygonSet::BadParams);
    EXPECT_TRUE(solid == original);
}

TEST(GridSurface, CutsEachCellInFourRoundItsCentre) {
    // Heights run along x first, so the 4 belongs to x = 1, y = 2. A cell's centre takes the mean
    // of its corners, (0 + 0 + 0 + 4) / 4 = 1 and (0 + 8 + 4 + 0) / 4 = 3, and the centres follow
    // the grid's vertices.
    auto const brep = GridSurface({0, 1, 3}, {0, 2}, {0, 0, 8, 0, 4, 0}).brep();
    ASSERT_EQ(brep->numSurfaces(), 1u);
    EXPECT_TRUE(brep->isTriangulated());
    EXPECT_TRUE(brep->surface(0).isSmooth());

    PolygonSet const mesh = polygonsOf(*brep, 0);
    EXPECT_EQ(mesh.vertices(),
              (std::vector<Vec3>{
                  {0, 0, 0}, {1, 0, 0}, {3, 0, 8}, {0, 2, 0}, {1, 2, 4}, {3, 2, 0}, {0.5, 1, 1}, {2, 1, 3}}));
    EXPECT_EQ(
        mesh.faces(),
        (Faces{{0, 1, 6}, {1, 4, 6}, {4, 3, 6}, {3, 0, 6}, {1, 2, 7}, {2, 5, 7}, {5, 4, 7}, {4, 1, 7}}));
    EXPECT_TRUE(windsAboutNormals(mesh));

    // With x descending the index order stays the same, so the triangles wind the other way and
    // the normals point down. Face 4 is the first of the second cell, whose centre is vertex 7.
    PolygonSet const mirrored = polygonsOf(*GridSurface({1, 0}, {0, 1, 2}, {0, 0, 0, 0, 0, 0}).brep(), 0);
    EXPECT_EQ(mirrored.face(4), (PolygonSet::Face{2, 3, 7}));
    EXPECT_EQ(mirrored.faceNormals(), std::vector<Vec3>(8, -Vec3::K));
}

TEST(GridSurface, InvalidGridIsEmptyAndParameterIsAnError) {
    for (GridSurface const& grid :
         {GridSurface({}, {}, {}), GridSurface({0}, {0, 1}, {0, 0}), GridSurface({0, 1}, {0, 1}, {0, 0, 0}),
          GridSurface({0, 1}, {0, 1}, {0, 0, 0, 0, 0})}) {
        // The result is an empty B-rep and not null, unlike that of Tire below.
        EXPECT_TRUE(*grid.brep() == BRep());
        EXPECT_EQ(grid.buildPolygonSet_().numVertices(), 0u);
    }
    EXPECT_THROW(GridSurface({0, 1}, {0, 1}, {0, 0, 0, parameter}).brep(),
                 zq_math::comp_trace::UnboundParameter);
}

TEST(PointCloud, KeepsItsPointsInOrderAndBoxesThemSymbolically) {
    PointCloud const cloud({{1, 5, -2}, {parameter, 0, 0}, {1, 5, -2}});
    BindingSet bindings;
    bindings.bind("p", -7);
    auto const brep = cloud.brep();
    ASSERT_EQ(brep->numPoints(), 3u);
    EXPECT_TRUE(isNear(brep->point(1).coords(), {-7, 0, 0}, bindings));
    EXPECT_TRUE(isNear(cloud.bBox().minCorner(), {-7, 0, -2}, bindings));
    EXPECT_TRUE(isNear(cloud.bBox().maxCorner(), {1, 5, 0}, bindings));

    // With no points the box is inverted: its corners are the neutral values of minimum and
    // maximum.
    PointCloud const empty(std::vector<Vector3_T<Traced>>{});
    EXPECT_EQ(empty.bBox().minCorner(0).evaluate(), std::numeric_limits<double>::max());
    EXPECT_EQ(empty.bBox().maxCorner(2).evaluate(), std::numeric_limits<double>::lowest());
}

TEST(FixedGeometries, HaveTheirFixedBreps) {
    std::vector<Vec3> const square{{0.5, 0.5, 0}, {-0.5, 0.5, 0}, {-0.5, -0.5, 0}, {0.5, -0.5, 0}};
    auto const plane = Plane().brep();
    EXPECT_EQ(polygonsOf(*plane, 0), PolygonSet(square, {{0, 1, 2, 3}}));
    ASSERT_EQ(plane->numCurves(), 1u);
    EXPECT_EQ(plane->curve(0).polyline({}, 0), Polyline(square, true));

    EXPECT_EQ(Point().brep()->points(), std::vector{BRepPoint()});
    EXPECT_EQ(Tire().brep(), nullptr);
}

TEST(OtherGeometries, EqualOnlyTheirClones) {
    // Here a == b compares pointers, so it holds just on the diagonal. The clouds differ in order
    // alone, and the grids in one coordinate or height.
    std::vector const geometries{Plane().clone(),
                                 Point().clone(),
                                 Tire().clone(),
                                 GenericGeometry().clone(),
                                 PointCloud({{1, 2, 3}, {4, 5, 6}}).clone(),
                                 PointCloud({{4, 5, 6}, {1, 2, 3}}).clone(),
                                 GridSurface({0, 1}, {0, 1}, {0, 0, 0, 0}).clone(),
                                 GridSurface({0, 2}, {0, 1}, {0, 0, 0, 0}).clone(),
                                 GridSurface({0, 1}, {0, 2}, {0, 0, 0, 0}).clone(),
                                 GridSurface({0, 1}, {0, 1}, {0, 0, 0, 2}).clone()};
    for (auto const& a : geometries)
        for (auto const& b : geometries)
            EXPECT_EQ(*a->clone() == *b, a == b);
}

} // namespace
} // namespace qarn2::test
