/*
 * Turns a geometry's B-rep into one whose surfaces are triangle meshes. Both public functions
 * refuse an empty pointer, pick a resolution and hand over to `triangulate`, which builds a
 * general polygon's triangles from its boundary loops and takes any other shape through its B-rep,
 * surface by surface. Within a surface, triangles pass through as they are, and larger faces are
 * split by a fan where that is sound and by a general triangulation otherwise.
 */
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/core/triangulateOutline.hpp>
#include <qarn2/features/MeshSurface.hpp>
#include <qarn2/features/PolygonalSurface.hpp>
#include <qarn2/meshing/triangulatedBrep.hpp>
#include <qarn2/sections/GeneralPolygon.hpp>
#include <qarn2/solids/GeneralSolidOfRevolution.hpp>
#include <qarn2/solids/Sphere.hpp>

#include <stdexcept>

namespace qarn2::geom {
namespace {

using Face = PolygonSet::Face;
using Vector = Vector3_T<Numeric>;

// Read only on the way from `getTriangulatedBrepForMeshing`; the other entry point keeps the
// shape's graphics resolution.
constexpr int sphereResolution = 3;
constexpr int revolutionResolution = 180;

/// A triangle has no area if its height is below this fraction of its distance from the origin: thousands of
/// rounding errors, and far below anything that was meant.
constexpr double flatness = 1e-12;

/// The triangles from the face's first vertex.
std::vector<Face> fanOf(Face const& face) {
    std::vector<Face> fan;
    // Five vertices give (0,1,2), (0,2,3) and (0,3,4). Fewer than three give nothing, and writing
    // the bound as `j + 1 < size` keeps the unsigned arithmetic from wrapping on an empty face.
    for (std::size_t j = 1; j + 1 < face.size(); ++j)
        fan.push_back({face[0], face[j], face[j + 1]});
    return fan;
}

/// The normal about which the triangle runs, twice as long as its area.
Vector areaNormal(PolygonSet const& set, Face const& triangle) {
    Vector const& first = set.vertex(triangle[0]);
    return (set.vertex(triangle[1]) - first).cross(set.vertex(triangle[2]) - first);
}

/// Whether the triangle has area and runs counter-clockwise about the unit normal.
bool facesAlong(PolygonSet const& set, Face const& triangle, Vector const& normal) {
    Vector const &a = set.vertex(triangle[0]), &b = set.vertex(triangle[1]), &c = set.vertex(triangle[2]);
    double const longestEdge = std::sqrt(std::max({(b - a).norm2(), (c - b).norm2(), (a - c).norm2()}));
    double const reach = std::sqrt(std::max({a.norm2(), b.norm2(), c.norm2()}));
    // For a triangle square to the normal, the left side is its longest edge times its height, so
    // the test comes down to height > flatness * reach. At a reach of 1000 the height must exceed
    // 1e-9. The comparison is strict, so coincident vertices, which give zero, fail.
    return areaNormal(set, triangle).dot(normal) > flatness * reach * longestEdge;
}

/// Adds triangles for face k, of four vertices or more, that run in the same sense as it does.
void addSplitFace(PolygonSet const& polygons, std::size_t k, bool isPolygonal, PolygonSet& triangles) {
    std::vector<Face> const fan = fanOf(polygons.face(k));
    Vector sum;
    // The sum is the face's vector area, even where the face is not convex: fan triangles that run
    // backwards take away what the others count twice. A single corner's cross product could point
    // the wrong way.
    for (Face const& triangle : fan)
        sum += areaNormal(polygons, triangle);
    Vector const normal = sum.unit();

    // Two triangles that both run along the normal turn through less than 360 degrees about the
    // shared vertex, so they cannot overlap, and `isSound` is test enough. Three or more could
    // wrap round, so these also need a convex face of a polygonal surface.
    bool const mayFan = fan.size() == 2 || (isPolygonal && polygons.isFaceConvex(k));
    auto const isSound = [&](Face const& triangle) { return facesAlong(polygons, triangle, normal); };
    if (mayFan && std::all_of(fan.begin(), fan.end(), isSound)) {
        for (Face const& triangle : fan)
            triangles.addFace(triangle, areaNormal(polygons, triangle));
        return;
    }

    // `faceNormal` may oppose the summed normal. Swapping two vertices then reverses each
    // triangle, so that its winding agrees with the normal stored beside it.
    bool const runsAgainstNormal = normal.dot(polygons.faceNormal(k)) < 0;
    for (Face& triangle : detail::triangulateFace(polygons, k)) {
        if (runsAgainstNormal)
            std::swap(triangle[1], triangle[2]);
        triangles.addFace(triangle, normal);
    }
}

MeshSurface triangulateSurface(BRepSurface const& surface, int resolution) {
    bool const isPolygonal = dynamic_cast<PolygonalSurface const*>(&surface) != nullptr;
    PolygonSet const polygons = surface.polygonSet(BindingSet(), resolution);
    // The vertices are carried over whole and in order, so the indices in the faces still hold.
    // Faces of fewer than three vertices are dropped below.
    PolygonSet triangles(polygons.vertices());
    for (std::size_t k = 0; k < polygons.numFaces(); ++k) {
        if (polygons.face(k).size() == 3)
            triangles.addFace(polygons.face(k));
        else if (polygons.face(k).size() > 3)
            addSplitFace(polygons, k, isPolygonal, triangles);
    }

    MeshSurface mesh(std::move(triangles), true, surface.name());
    mesh.setCanonicalPoint(surface.canonicalPoint(), surface.canonicalPointName());
    mesh.setCanonicalDirection(surface.canonicalDirection(), surface.canonicalDirectionName());
    return mesh;
}

std::shared_ptr<BRep> triangulateBrep(std::shared_ptr<BRep> brep, int resolution) {
    if (!brep)
        throw Geometry::NotPolygonizable();
    // The caller then gets the very object that the geometry returned, not a copy.
    if (brep->isTriangulated())
        return brep;
    // A geometry may have handed out a B-rep that it holds on to.
    auto result = std::make_shared<BRep>(*brep);
    // Surfaces are read from the source and written to the copy at the same index, so the
    // numbering survives and meshes among them are left alone.
    for (std::size_t i = 0; i < brep->numSurfaces(); ++i)
        if (!brep->surface(i).isTriangulated())
            result->surface(i, triangulateSurface(brep->surface(i), resolution));
    return result;
}

/// In the polygon's own plane.
PolygonSet trianglesOf(GeneralPolygon const& polygon) {
    if (!polygon.innerBoundaries.empty())
        return Closed2DGeometry::triangulate_(polygon.outerBoundary, polygon.innerBoundaries);
    // Without holes the outline is split directly, and each triangle gets +z as its normal.
    auto const outline = numericize(polygon.outerBoundary, BindingSet());
    PolygonSet triangles(detail::loopTo3D(outline));
    for (Face const& triangle : detail::triangulateOutline(outline))
        triangles.addFace(triangle, Vector::K);
    return triangles;
}

std::shared_ptr<BRep> triangulateGeneralPolygon(GeneralPolygon const& polygon) {
    MeshSurface surface(trianglesOf(polygon), true);
    // The triangles were made in the section's own plane, so they need its placement to meet the
    // rest of the B-rep, which `brep()` gives in the reference frame.
    surface.transform(polygon.localToRefTransform());
    auto result = std::make_shared<BRep>(*polygon.brep());
    result->clearSurfaces();
    result->addSurface(surface);
    return result;
}

Geometry const& required(std::shared_ptr<Geometry const> const& geometry) {
    if (!geometry)
        throw std::invalid_argument("no geometry to triangulate");
    return *geometry;
}

int meshingResolutionOf(Geometry const& geometry) {
    if (dynamic_cast<Sphere const*>(&geometry))
        return sphereResolution;
    if (dynamic_cast<GeneralSolidOfRevolution const*>(&geometry))
        return revolutionResolution;
    return geometry.graphicsResolution();
}

std::shared_ptr<BRep> triangulate(Geometry const& geometry, int resolution) {
    // This comes before `brep()` is asked for, and the resolution plays no part in it.
    if (auto const* const polygon = dynamic_cast<GeneralPolygon const*>(&geometry))
        return triangulateGeneralPolygon(*polygon);
    return triangulateBrep(geometry.brep(), resolution);
}

} // namespace

std::shared_ptr<BRep> getTriangulatedBrep(std::shared_ptr<Geometry const> geometry) {
    Geometry const& shape = required(geometry);
    return triangulate(shape, shape.graphicsResolution());
}

std::shared_ptr<BRep> getTriangulatedBrepForMeshing(std::shared_ptr<Geometry const> geometry) {
    Geometry const& shape = required(geometry);
    return triangulate(shape, meshingResolutionOf(shape));
}

} // namespace qarn2::geom
