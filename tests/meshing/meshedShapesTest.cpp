/*
 * Meshes many shapes in several ways and measures the results apart from the mesher: volume,
 * centroid, angles, edge lengths and the distance of nodes from the facets. Shapes are kept as
 * named builder functions and combined with sizes and element types into parameterized tests. In
 * most tests `meshResultFault` first compares the record with the request, and the measures
 * follow. One test damages a sound record to show that this check notices. Later tests move shapes
 * far from the origin, add noise, stretch bars and hold standard solids to bounds on quality.
 */
#include "meshingInputs.hpp"

#include <support/BrepFacets.hpp>
#include <support/meshChecks.hpp>
#include <support/meshMeasures.hpp>
#include <support/meshResults.hpp>
#include <support/sectionShapes.hpp>
#include <support/standardGeometries.hpp>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;

/// By how much a mesh may miss a shape's volume and areas. The coarsest elements cut 2% off a circle, which a
/// sphere loses in two directions, and the facets of an ellipsoid have lost 3% before that.
constexpr double flat = 1e-9;
constexpr double curved = 0.06;

struct Shape {
    std::string name;
    // Relative. For a volume it is multiplied by that volume, and for the centroid by the volume's
    // cube root.
    double tolerance;
    // Called inside each test, so that a table of shapes holds no geometry and tests do not share
    // any.
    std::function<std::shared_ptr<Geometry const>()> build;
};

template <class Build>
Shape shape(std::string const& name, double tolerance, Build build) {
    // Builders return different geometry classes by value. `clone` turns each into a pointer to
    // the common base, which lets them stand in one list.
    return {name, tolerance, [build] { return build().clone(); }};
}

GeneralSolidOfRevolution revolved(PlanarLoop const& profile, double turns = 1) {
    // `turns` is a fraction of the full circle: 0.25 sweeps the profile through a quarter of 2 pi.
    // A full turn takes the constructor without an angle.
    return turns == 1 ? GeneralSolidOfRevolution(traced(profile))
                      : GeneralSolidOfRevolution(traced(profile), turns * 2 * zqf_get_pi());
}

GeneralPolygon polygonWithHoles() {
    return {traced({{0, 0}, {4, 0}, {4, 2}, {2, 3}, {0, 2}}),
            {traced(rectangleLoop(0.6, 0.6, 1.6, 1.4)), traced({{2.4, 0.6}, {3.4, 0.8}, {2.6, 1.8}})}};
}

/// A turned wedge whose base is two coplanar faces, 0 and 1. Its back is likewise cut in two.
GenericGeometry dividedWedge() {
    std::vector<Vector3_T<Traced>> const v{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {3, 2, 0},
                                           {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {0, 2, 2}};
    // Vertices 1 and 4 lie within the long straight edges 0-2 and 5-3. The two side faces list
    // them as corners too, so that they share whole edges with both halves of the base.
    BRep brep;
    for (PolygonSet::Face const& face : std::vector<PolygonSet::Face>{
             {0, 5, 4, 1}, {1, 4, 3, 2}, {0, 1, 2, 6}, {5, 7, 3, 4}, {2, 3, 7, 6}, {0, 6, 7}, {0, 7, 5}}) {
        std::vector<Vector3_T<Traced>> corners;
        for (std::size_t const i : face)
            corners.push_back(v[i]);
        brep.addSurface(PolygonalSurface(corners));
    }
    brep.transform(generalMotion());
    return GenericGeometry(brep);
}

GridSurface hill() {
    std::vector<TracedValue<double>> axis, heights;
    for (int i = 0; i <= 8; ++i)
        axis.push_back(i / 4.0);
    // The integer operations `i % 9` and `i / 9` are the two grid indices, 0 to 8. The sines run
    // from 0 to 3.2, slightly past pi, so the surface rises to almost 0.3 in the middle and dips
    // just below zero at its far edges.
    for (int i = 0; i < 81; ++i)
        heights.push_back(0.3 * std::sin(i % 9 * 0.4) * std::sin(i / 9 * 0.4));
    return {axis, axis, heights};
}

std::vector<Shape> sections() {
    return {
        shape("circle", curved, [] { return Circle(); }),
        shape("annular_circle", curved, [] { return AnnularCircle(1.0, 0.3); }),
        shape("rectangle", flat,
              [] {
                  return Rectangle({2, 1});
              }),
        shape("annular_rectangle", flat,
              [] {
                  return AnnularRectangle({2, 1}, {0.3, 0.2});
              }),
        shape("regular_polygon", flat, [] { return RegularPolygon(7, 1.0); }),
        shape("general_polygon", flat, polygonWithHoles),
        shape("c", flat, [] { return CShape(); }),
        shape("i", flat, [] { return IShape(); }),
        shape("l", flat, [] { return LShape(); }),
        shape("t", flat, [] { return TShape(); }),
    };
}

std::vector<Shape> solids() {
    std::vector<Shape> shapes{
        shape("brick", flat,
              [] {
                  return Brick({1, 2, 3});
              }),
        shape("tiny_brick", flat,
              [] {
                  return Brick({1e-4, 2e-4, 3e-4});
              }),
        shape("cylinder", curved, [] { return Cylinder(); }),
        shape("sphere", curved, [] { return Sphere(1.0); }),
        shape("ellipsoid", curved,
              [] {
                  return Ellipsoid({1, 1.5, 2});
              }),
        shape("regular_prism", flat, [] { return RegularPrism(12, 1.0, 1.0); }),
        shape("prism_with_holes", flat, [] { return GeneralPrism(polygonWithHoles(), 1.0); }),
        shape("concave_prism", flat,
              [] {
                  return GeneralPrism(traced({{0, 0}, {4, 1}, {0, 2}, {1, 1}}), 1.0);
              }),
        shape("collinear_prism", flat,
              [] {
                  // The corner (1, 0) is in the middle of a straight side, which gives the prism
                  // two coplanar side faces that meet in an edge.
                  return GeneralPrism(traced({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}), 1.0);
              }),
        shape("prism_with_a_merged_edge", 1e-6,
              [] {
                  // The last two corners are 1.4e-7 apart. Merging them moves the outline by about
                  // as much, which changes the volume by more than `flat` may allow but by far
                  // less than 1e-6 of it.
                  return GeneralPrism(traced({{0, 0}, {2, 0}, {2, 1}, {1e-7, 1}, {0, 1 - 1e-7}}), 1.0);
              }),
        shape("cone", curved,
              [] {
                  return revolved({{0, 0}, {1, 0}, {0, 2}});
              }),
        shape("half_cone", curved,
              [] {
                  return revolved({{0, 0}, {1, 0}, {0, 2}}, 0.5);
              }),
        shape("torus", curved,
              [] {
                  return revolved(regularPolygon(12, 0.4, {1, 0}));
              }),
        shape("quarter_torus", curved,
              [] {
                  return revolved(regularPolygon(12, 0.4, {1, 0}), 0.25);
              }),
        shape("sector", curved, [] { return revolved(rectangleLoop(0, 0, 1, 1), 0.8); }),
        shape("cavity", curved,
              [] {
                  // The profile leaves the axis between heights 1 and 2, so turning it leaves a
                  // closed hollow inside the cylinder. The boundary is two separate shells, and
                  // the volume is pi * (4 * 3 - 1 * 1) = 11 pi.
                  return revolved({{0, 0}, {2, 0}, {2, 3}, {0, 3}, {0, 2}, {1, 2}, {1, 1}, {0, 1}});
              }),
        shape("generic", flat, dividedWedge),
    };
    // `section` is captured by value, because the list that this loop runs over is gone by the
    // time a test calls the builder. The cast throws for a section that is not a
    // `Closed2DGeometry`.
    for (Shape const& section : sections())
        shapes.push_back(shape("extruded_" + section.name, section.tolerance, [section] {
            return Extrusion(dynamic_cast<Closed2DGeometry const&>(*section.build()), 0.3);
        }));
    return shapes;
}

std::vector<Shape> sheets() {
    // The plane and the grid are added to this list and not to `sections`, whose entries `solids`
    // extrudes as closed outlines.
    std::vector<Shape> shapes = sections();
    shapes.push_back(shape("plane", flat, [] { return Plane(); }));
    shapes.push_back(shape("grid", curved, hill));
    return shapes;
}

struct Way {
    char const* name;
    bool volumeMesh, linear, tracked;
    double hmax, hmin; ///< As fractions of the diagonal.
};

// A size of 0 leaves the choice to the mesher, so the last of these covers the default sizes.
constexpr Way solidWays[] = {
    {"tet4", true, true, false, 0.15, 0},
    {"tet10_tracked", true, false, true, 0.15, 0.04},
    {"tri3_tracked_default", false, true, true, 0, 0},
};

constexpr Way sheetWays[] = {
    {"tri3_default", false, true, false, 0, 0},
    {"tri6_tracked_fine", false, false, true, 0.018, 0},
};

using ShapeAndWay = std::tuple<Shape, Way>;

MeshRequest requestFor(BRep const& brep, Way const& way) {
    // Sizes are scaled by the shape's own diagonal, so that one table serves a brick of 1e-4 and
    // one of 3 alike.
    double const diagonal = BrepFacets(brep).diagonal();
    MeshRequest request{way.volumeMesh, way.linear};
    request.hmax = way.hmax * diagonal;
    request.hmin = way.hmin * diagonal;
    // Three points: the origin, one that scales with the shape, and one far outside all the shapes
    // listed above. A hard point away from the shape must not make the call fail.
    request.hardPoints = {0, 0, 0, 0.2 * diagonal, 0.1 * diagonal, 0.3 * diagonal, -1e3, 40, 7};
    // Every third face, last first, so that tracked faces border on untracked ones.
    for (int face = 0; way.tracked && face < static_cast<int>(brep.numSurfaces()); face += 3)
        request.trackedFaces.insert(request.trackedFaces.begin(), face);
    return request;
}

void expectVolumeAndCentroid(SolidGeometry const& solid, BrepMeshResult const& result, double tolerance) {
    auto const exact = solid.volumeDistribution();
    double const volume = exact.measure().evaluate();
    TetMeshMeasures const mesh = measureTetMesh(positionsOf(result), elementsOf(result));
    EXPECT_NEAR(mesh.volume, volume, tolerance * volume);
    // First moments over volume give the centroid. The cube root of the volume is a length, so the
    // tolerance grows and shrinks with the shape: a volume of 8 and a tolerance of 0.06 allow
    // 0.12.
    EXPECT_TRUE(isNear(exact.firstMoments() / volume, {mesh.centroid[0], mesh.centroid[1], mesh.centroid[2]},
                       {}, tolerance * std::cbrt(volume)));
}

class MeshedShape : public testing::TestWithParam<ShapeAndWay> {};

TEST_P(MeshedShape, IsRight) {
    auto const& [shape, way] = GetParam();
    auto const geometry = shape.build();
    auto const brep = getTriangulatedBrepForMeshing(geometry);
    MeshRequest const request = requestFor(*brep, way);
    BrepMeshResult result;
    ASSERT_TRUE(generateMesh(*brep, request, result));
    // Stops the test on a fault, since the measures below use the record's node numbers as
    // indices.
    ASSERT_EQ(meshResultFault(*brep, request, result, shape.tolerance), "");

    EXPECT_GT(*std::min_element(result.elementQuality.begin(), result.elementQuality.end()), 0.05)
        << "none of these shapes calls for a sliver";
    auto const surface = way.volumeMesh ? boundaryOf(elementsOf(result)) : elementsOf(result);
    // The maximum size is what edges aim at and not a strict bound, so an edge may exceed it by
    // half.
    EXPECT_LE(measureSurface(positionsOf(result), surface).longestEdge, 1.5 * result.activeHmax);
    if (way.volumeMesh)
        expectVolumeAndCentroid(dynamic_cast<SolidGeometry const&>(*geometry), result, shape.tolerance);
}

// GoogleTest needs names that are unique and made of letters, digits and underscores, which is why
// the shapes and ways are named as they are.
std::string caseName(testing::TestParamInfo<ShapeAndWay> const& info) {
    return std::get<Shape>(info.param).name + "_" + std::get<Way>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Solids, MeshedShape,
                         testing::Combine(testing::ValuesIn(solids()), testing::ValuesIn(solidWays)),
                         caseName);
INSTANTIATE_TEST_SUITE_P(Sheets, MeshedShape,
                         testing::Combine(testing::ValuesIn(sheets()), testing::ValuesIn(sheetWays)),
                         caseName);

TEST(MeshedSheets, HaveNoVolumeToFill) {
    for (Shape const& sheet : sheets()) {
        auto const brep = getTriangulatedBrepForMeshing(sheet.build());
        BrepMeshResult result;
        EXPECT_FALSE(generateMesh(*brep, requestFor(*brep, solidWays[0]), result)) << sheet.name;
    }
    BrepMeshResult result;
    EXPECT_FALSE(generateMesh(*triangulated(Plane()), {}, result)) << "after the retries";
}

TEST(MeshResultChecker, NoticesEachKindOfDamage) {
    auto const brep = triangulated(dividedWedge());
    // This way has ten-node elements, so positions 4 and 5 are mid-edge nodes. The wedge has seven
    // faces, of which 6, 3 and 0 are tracked in that order, so there are two lists of tracked
    // nodes to swap.
    MeshRequest const request = requestFor(*brep, solidWays[1]);
    BrepMeshResult sound;
    ASSERT_TRUE(generateMesh(*brep, request, sound));
    void (*const damages[])(BrepMeshResult&) = {
        [](auto& r) { std::swap(r.elements[0], r.elements[1]); },
        [](auto& r) { std::swap(r.elements[4], r.elements[5]); },
        [](auto& r) {
            std::transform(r.nodes.begin(), r.nodes.end(), r.nodes.begin(),
                           [](double x) { return x + 1e-3; });
        },
        [](auto& r) { r.elementQuality[0] /= 2; },
        [](auto& r) { r.trackedFaceNodes[0].pop_back(); },
        [](auto& r) { std::swap(r.trackedFaceNodes[0], r.trackedFaceNodes[1]); },
        [](auto& r) { std::swap(r.hardPointNodes[0], r.hardPointNodes[2]); },
        [](auto& r) { std::reverse(r.graphicsNormals.begin(), r.graphicsNormals.end()); },
    };
    for (std::size_t i = 0; i < std::size(damages); ++i) {
        // Each damage is done to a fresh copy, so that a fault found belongs to that damage alone.
        BrepMeshResult result = sound;
        damages[i](result);
        EXPECT_NE(meshResultFault(*brep, request, result, flat), "") << i;
    }
}

/// The distance from a point to a triangle, in extended precision: a facet far longer than it is wide has a
/// normal that double precision knows only to the ratio of the two.
long double distanceToFacet(std::array<Vector3_T<Numeric>, 3> const& corners,
                            Vector3_T<Numeric> const& point) {
    using Extended = std::array<long double, 3>;
    auto const extended = [](Vector3_T<Numeric> const& v) {
        return Extended{v.coord(0), v.coord(1), v.coord(2)};
    };
    auto const minus = [](Extended const& a, Extended const& b) {
        return Extended{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    };
    auto const dot = [](Extended const& a, Extended const& b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    auto const cross = [](Extended const& a, Extended const& b) {
        return Extended{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    };
    Extended const p = extended(point),
                   t[3] = {extended(corners[0]), extended(corners[1]), extended(corners[2])};
    // Left at its full length, twice the facet's area. The sign tests do not need a unit vector,
    // and the distance to the plane is divided by the length at the end.
    Extended const normal = cross(minus(t[1], t[0]), minus(t[2], t[0]));
    bool inside = true;
    long double toSides = std::numeric_limits<long double>::infinity();
    for (int k = 0; k < 3; ++k) {
        Extended const side = minus(t[(k + 1) % 3], t[k]), offset = minus(p, t[k]);
        // Positive where the point is on the inner side of this edge. Height above the facet adds
        // nothing to the product, so the test is in effect made on the point's projection.
        inside = inside && dot(cross(side, offset), normal) >= 0;
        // The position along the side, 0 at its start and 1 at its end. The clamp keeps the
        // nearest point on the side itself: at 1.3 along its line, the distance is taken to the
        // end corner. The side must not have zero length.
        long double const along = std::clamp(dot(offset, side) / dot(side, side), 0.0L, 1.0L);
        Extended const gap = minus(offset, {along * side[0], along * side[1], along * side[2]});
        toSides = std::min(toSides, std::sqrt(dot(gap, gap)));
    }
    // If the projection is inside, the facet's plane is the nearest part; otherwise it is one of
    // the sides.
    return inside ? std::abs(dot(minus(p, t[0]), normal)) / std::sqrt(dot(normal, normal)) : toSides;
}

/// How far the node of these triangles that lies farthest from the B-rep's facets lies from them, by brute
/// force.
long double farthestFromFacets(BRep const& brep, meshkit::dense2D<double> const& positions,
                               meshkit::dense2D<unsigned> const& triangles) {
    std::vector<std::array<Vector3_T<Numeric>, 3>> facets;
    for (std::size_t surface = 0; surface < brep.numSurfaces(); ++surface) {
        PolygonSet const set = brep.surface(surface).polygonSet({}, 0);
        for (auto const& face : set.faces())
            facets.push_back({set.vertex(face[0]), set.vertex(face[1]), set.vertex(face[2])});
    }
    // Marks the nodes that the triangles use. In a mesh of tetrahedra the others are inside the
    // solid, where a distance from the facets is no error.
    std::vector<bool> isOnSurface(positions.cols());
    // Steps through three node numbers per triangle, so the triangles must be linear ones.
    for (unsigned const* node = triangles.data(); node != triangles.data() + 3 * triangles.cols(); ++node)
        isOnSurface[*node] = true;
    long double farthest = 0;
    for (std::size_t node = 0; node < positions.cols(); ++node) {
        if (!isOnSurface[node])
            continue;
        Vector3_T<Numeric> const point(positions(0, node), positions(1, node), positions(2, node));
        long double nearest = std::numeric_limits<long double>::infinity();
        for (auto const& facet : facets)
            nearest = std::min(nearest, distanceToFacet(facet, point));
        // The greatest of the least distances. It tells how far nodes stray from the facets, and
        // not whether each facet has nodes near it.
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// A rod's facets are hundreds of times longer than wide, and its nodes must still lie on them to rounding.
TEST(MeshedRod, KeepsItsNodesOnTheFacets) {
    double const radius = 1e-4;
    auto const brep = getTriangulatedBrepForMeshing(Cylinder(radius, 0.01).clone());
    BrepMeshResult result;
    ASSERT_TRUE(generateMesh(*brep, {false, true}, result));
    EXPECT_LE(farthestFromFacets(*brep, positionsOf(result), elementsOf(result)), 1e-8 * radius)
        << result.nodes.size() / 3 << " nodes";
}

struct FarShape {
    Shape shape;
    double distance; ///< of each coordinate: the shape is moved by (d, -d, d)
    bool isTurned = false;
    // Zero means that the shape is no sphere, and the comparison of radii is then skipped.
    double radius = 0; ///< of a sphere about the shape's origin
};

// GoogleTest finds this function through the argument's namespace and uses it to show the
// parameter. Without it the parameter would appear as raw bytes.
void PrintTo(FarShape const& far, std::ostream* out) {
    *out << far.shape.name << " at " << far.distance;
}

/// The shape as `generateBrepMesh` gets it, turned about its origin where asked and moved by `shift`.
std::shared_ptr<BRep> placed(FarShape const& far, Vec3 const& shift) {
    auto brep = getTriangulatedBrepForMeshing(far.shape.build());
    Vector3_T<Traced> const offset(shift.coord(0), shift.coord(1), shift.coord(2));
    // A turned shape is turned for a shift of zero too, so two placements of one shape differ by
    // the shift alone.
    brep->transform(far.isTurned ? Transform3_T<Traced>(generalMotion().rotation(), offset)
                                 : Transform3_T<Traced>(offset));
    return brep;
}

/// The least and the greatest distance of the nodes of these triangles from a point.
std::pair<double, double> radiiAbout(Vec3 const& centre, meshkit::dense2D<double> const& positions,
                                     meshkit::dense2D<unsigned> const& triangles) {
    double least = std::numeric_limits<double>::infinity(), greatest = 0;
    for (unsigned const* node = triangles.data(); node != triangles.data() + 3 * triangles.cols(); ++node) {
        double const radius =
            (Vec3(positions(0, *node), positions(1, *node), positions(2, *node)) - centre).norm();
        least = std::min(least, radius);
        greatest = std::max(greatest, radius);
    }
    return {least, greatest};
}

double worstQuality(BrepMeshResult const& result) {
    // Needs at least one element. The callers first assert that the mesh was made.
    return *std::min_element(result.elementQuality.begin(), result.elementQuality.end());
}

class MeshedFarShape : public testing::TestWithParam<FarShape> {};

// Far from the origin a shape must mesh as it does at the origin: into as many tetrahedra, as good and of the
// same volume, with a surface on its facets to the rounding of those coordinates.
TEST_P(MeshedFarShape, MeshesAsAtTheOrigin) {
    FarShape const& far = GetParam();
    Vec3 const shift = far.distance * Vec3(1, -1, 1);
    auto const centred = placed(far, {0, 0, 0}), moved = placed(far, shift);
    BrepMeshResult near, result;
    ASSERT_TRUE(generateMesh(*centred, {}, near));
    ASSERT_TRUE(generateMesh(*moved, {}, result));

    // Rounding at large coordinates may change single decisions of the mesher, so the counts are
    // compared to within 5% and not exactly.
    EXPECT_NEAR(result.numElements, near.numElements, 0.05 * near.numElements);
    EXPECT_GE(worstQuality(result), worstQuality(near) - 0.02);
    auto const positions = positionsOf(result), nearPositions = positionsOf(near);
    double const volume = measureTetMesh(nearPositions, elementsOf(near)).volume;
    // Compared with the mesh at the origin and not with the exact shape, whose volume the facets
    // already miss.
    EXPECT_NEAR(measureTetMesh(positions, elementsOf(result)).volume, volume, far.shape.tolerance * volume);

    // New nodes are made in coordinates of that size, and lie on the facets to a few units in their last
    // place.
    auto const surface = boundaryOf(elementsOf(result));
    // At a distance of 1e6 this allows 16 * 2.2e-16 * 1e6, or about 3.6e-9.
    EXPECT_LE(farthestFromFacets(*moved, positions, surface),
              16 * std::numeric_limits<double>::epsilon() * far.distance);
    if (far.radius > 0) {
        auto const [least, greatest] = radiiAbout(shift, positions, surface);
        auto const [nearLeast, nearGreatest] =
            radiiAbout({0, 0, 0}, nearPositions, boundaryOf(elementsOf(near)));
        // Compares the two meshes' innermost and outermost surface nodes, each about its own
        // centre. The innermost are less than a radius away because facets cut inside the sphere,
        // and a node pulled off them would show at either end.
        EXPECT_NEAR(least, nearLeast, 1e-5 * far.radius);
        EXPECT_NEAR(greatest, nearGreatest, 1e-5 * far.radius);
    }
}

INSTANTIATE_TEST_SUITE_P(
    All, MeshedFarShape,
    testing::Values(FarShape{shape("sphere", curved, [] { return Sphere(1.0); }), 1e5, false, 1.0},
                    FarShape{shape("sphere", curved, [] { return Sphere(1.0); }), 1e6, false, 1.0},
                    FarShape{shape("small_sphere", curved, [] { return Sphere(0.01); }), 1e3, false, 0.01},
                    FarShape{shape("turned_cone", curved,
                                   [] {
                                       return revolved({{0, 0}, {1, 0}, {0, 2}});
                                   }),
                             1e6, true},
                    FarShape{shape("turned_extruded_i", flat, [] { return Extrusion(IShape(), 0.3); }), 1e5,
                             true}),
    [](auto const& info) {
        // The distance is part of the name because two entries are called `sphere`. It is cast to
        // an integer because `std::to_string` of a double adds a decimal point, which a test name
        // may not have.
        return info.param.shape.name + "_at_" + std::to_string(static_cast<long>(info.param.distance));
    });

// Noise within the chordal error is tessellation, for tetrahedra as for triangles: a scanned globe meshes as
// the exact one does.
TEST(MeshedNoisyShape, MeshesAsWithoutTheNoise) {
    // Both solids are made from this one surface, so they differ only by the roughening. A mesher
    // that took the noise for shape would refine the noisy one and miss the bound on the number of
    // elements.
    Surface const exact = globe(100);
    auto const clean = triangulated(*solidOf(exact)), noisy = triangulated(*solidOf(roughened(exact, 0.002)));
    for (bool const volumeMesh : {false, true}) {
        SCOPED_TRACE(volumeMesh ? "tetrahedra" : "triangles");
        MeshRequest const request{volumeMesh};
        BrepMeshResult fromClean, fromNoisy;
        ASSERT_TRUE(generateMesh(*clean, request, fromClean));
        ASSERT_TRUE(generateMesh(*noisy, request, fromNoisy));
        EXPECT_EQ(meshResultFault(*noisy, request, fromNoisy, curved), "");
        EXPECT_NEAR(fromNoisy.numElements, fromClean.numElements, 0.1 * fromClean.numElements);
        EXPECT_GE(worstQuality(fromNoisy), volumeMesh ? 0.1 : 0.3);
    }
}

// A slender bar's faces are far narrower than the elements that its size asks for, and a narrow face needs
// elements about as long as it is wide. Slight changes of width once decided between fair and poor ones.
TEST(MeshedBar, HasNoSliversHoweverWideItsFacesAreAndWhereverItLies) {
    struct Bar {
        char const* name;
        Vector3_T<Traced> size;
        Transform3_T<Traced> motion;
    };
    Transform3_T<Traced> const farAndTurned(generalMotion().rotation(), {1e4, -3e3, 2e3});
    Bar const bars[] = {
        {"1000 by 0.98", {1000, 0.98, 0.98}, {}},  {"1000 by 1", {1000, 1, 1}, {}},
        {"1000 by 1.02", {1000, 1.02, 1.02}, {}},  {"1000 by 1 by 2", {1000, 1, 2}, {}},
        {"1000 by 0.5", {1000, 0.5, 0.5}, {}},     {"100 by 1", {100, 1, 1}, {}},
        {"turned", {1000, 1, 1}, generalMotion()}, {"far and turned", {1000, 1, 1}, farAndTurned},
    };
    for (auto const& [name, size, motion] : bars) {
        SCOPED_TRACE(name);
        auto const brep = getTriangulatedBrepForMeshing(Brick(size).clone());
        brep->transform(motion);
        BrepMeshResult result;
        // The default size is 4% of the diagonal, about 40 for a bar 1000 long. That is forty
        // times the width of a bar 1 wide.
        ASSERT_TRUE(generateMesh(*brep, {}, result));
        ASSERT_EQ(meshResultFault(*brep, {}, result, flat), "");
        auto const positions = positionsOf(result);
        auto const elements = elementsOf(result);
        TetMeshMeasures const tetrahedra = measureTetMesh(positions, elements);
        // Turning and moving do not change the volume, so the product of the sides serves for the
        // moved bars too.
        double const volume = size.coord(0).evaluate() * size.coord(1).evaluate() * size.coord(2).evaluate();
        EXPECT_NEAR(tetrahedra.volume, volume, 1e-9 * volume);
        // Angles are in degrees. The best possible smallest angle is 60 for a triangle, and for
        // the dihedral angles of a tetrahedron about 70.5.
        EXPECT_GE(measureSurface(positions, boundaryOf(elements)).smallestAngle, 20);
        EXPECT_GE(tetrahedra.smallestDihedral, 15);
    }
}

class MeshedStandardSolid : public testing::TestWithParam<std::string> {};

TEST_P(MeshedStandardSolid, HasGoodElementsAtTheDefaultSizes) {
    std::string const& name = GetParam();
    bool const isThin = name == "i_beam" || name == "plate";
    auto const solid = standardGeometry(name);
    auto const brep = getTriangulatedBrepForMeshing(solid);
    BrepMeshResult result;
    ASSERT_TRUE(generateMesh(*brep, {}, result));
    // The brick, the plate and the beam have flat faces that a mesh can match to rounding. The
    // other solids are allowed 1.5%.
    ASSERT_EQ(meshResultFault(*brep, {}, result, isThin || name == "brick" ? flat : 0.015), "");
    EXPECT_DOUBLE_EQ(result.activeHmax, 0.04 * BrepFacets(*brep).diagonal());

    auto const positions = positionsOf(result);
    auto const elements = elementsOf(result);
    SurfaceMeasures const triangles = measureSurface(positions, boundaryOf(elements));
    TetMeshMeasures const tetrahedra = measureTetMesh(positions, elements);
    // The bounds depend on the shape: the beam has the lowest ones for single angles, and both
    // thin solids have lower ones for the averages. The averages catch a mesh that is poor
    // throughout though no single element fails.
    EXPECT_GE(triangles.smallestAngle, name == "i_beam" ? 22 : 28);
    EXPECT_GE(triangles.meanSmallestAngle, isThin || name == "torus" ? 51 : 54);
    EXPECT_GE(tetrahedra.smallestDihedral, name == "i_beam" ? 13 : 15);
    EXPECT_GE(tetrahedra.meanQuality, isThin ? 0.62 : 0.72);
}

// The solids' names become test names unchanged, so a new one may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(All, MeshedStandardSolid, testing::ValuesIn(standardSolidNames()),
                         [](auto const& info) { return info.param; });

} // namespace
