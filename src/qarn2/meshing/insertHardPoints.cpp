#include <qarn2/features/MeshSurface.hpp>
#include <qarn2/host/cgeo/cgeo_OrphanTriRep.hpp>
#include <qarn2/host/runtime/HqCleaner.hpp>
#include <qarn2/host/runtime/hostFunctions.hpp>
#include <qarn2/host/runtime/hqArrayApi.hpp>
#include <qarn2/meshing/BrepSurfaceMesher.hpp>
#include <qarn2/meshing/hardPoints.hpp>
#include <qarn2/meshing/kitArrays.hpp>
#include <qarn2/meshing/triangleSets.hpp>

#include <optional>

namespace qarn2::geom {
namespace {

using Face = PolygonSet::Face;
using Vector = Vector3_T<Numeric>;

/// As fractions of the diagonal of the surface's box in x and y: how far a point snaps, and how far when it
/// is given off the surface, where it must only not leave a triangle without area.
constexpr double snapDistance = 1e-3;
constexpr double touchDistance = 1e-5;

/// A set of triangles seen along z, as the host is asked about it. Triangles count from 0 here.
class HostTriangulation {
public:
    explicit HostTriangulation(PolygonSet const& set) {
        std::vector<double> numbers, coordinates;
        for (std::size_t corner = 0; corner < 3; ++corner)
            for (Face const& face : set.faces())
                numbers.push_back(static_cast<double>(face[corner] + 1));
        for (int const axis : {0, 1})
            for (Vector const& vertex : set.vertices())
                coordinates.push_back(vertex.coord(axis));
        triangles_ = cleaner_.addHqArray(zqf::double_vector_to_hqarray(numbers, 3));
        points_ = cleaner_.addHqArray(zqf::double_vector_to_hqarray(coordinates, 2));
    }

    std::optional<std::size_t> triangleAt(Vector const& point) {
        hqArray_tag const* const inputs[] = {
            triangles_, points_,
            cleaner_.addHqArray(zqf::double_vector_to_hqarray({point.coord(0), point.coord(1)}, 2))};
        hqArray_tag* outputs[2] = {};
        zqf::detail::call_numora_no_rescoping(2, outputs, 3, inputs,
                                              "zelta.flexible.internal.locatePointInTriangulation",
                                              zqf::ErrorStackHandling::Propagate);
        zqf::detail::rescope_hqarrays(2, outputs);
        for (hqArray_tag* const output : outputs)
            cleaner_.addHqArray(output);
        return triangleOf(zqf::hqarray_to_scalar_double(outputs[0]));
    }

    /// A triangle, and one of its corners.
    using Corner = std::pair<std::size_t, std::size_t>;

    /// The corner that faces this one across an edge, unless that edge is on the boundary.
    std::optional<Corner> cornerOpposite(std::size_t triangle, std::size_t corner) {
        std::vector<double> table;
        zqf::hqarray_to_double_vector(
            table, cleaner_.addHqArray(cgeo_OrphanTriRep(triangles_, points_, 0).GetNeighbours(0)));
        auto const across = [&](std::size_t t, std::size_t k) {
            return triangleOf(table.at(t + k * (table.size() / 3)));
        };
        auto const neighbour = across(triangle, corner);
        if (!neighbour)
            return {};
        for (std::size_t k = 0; k < 3; ++k)
            if (across(*neighbour, k) == triangle)
                return Corner(*neighbour, k);
        return Corner(*neighbour, 0);
    }

private:
    /// The host counts from 1, and says NaN for none.
    static std::optional<std::size_t> triangleOf(double number) {
        if (!(number >= 1))
            return {};
        return static_cast<std::size_t>(number) - 1;
    }

    zqf::HqCleaner cleaner_;
    hqArray_tag const* triangles_;
    hqArray_tag const* points_;
};

double diagonalInPlan(std::vector<Vector> const& vertices) {
    auto const width = [&](int axis) {
        auto const [low, high] =
            std::minmax_element(vertices.begin(), vertices.end(), [&](Vector const& a, Vector const& b) {
                return a.coord(axis) < b.coord(axis);
            });
        return high->coord(axis) - low->coord(axis);
    };
    return Vector(width(0), width(1), 0).norm();
}

/// The point with the same x and y in the triangle's plane.
Vector dropOnto(std::vector<Vector> const& vertices, Face const& face, Vector const& point) {
    Vector const& origin = vertices[face[0]];
    Vector const normal = (vertices[face[1]] - origin).cross(vertices[face[2]] - origin);
    Vector const level(point.coord(0), point.coord(1), origin.coord(2));
    return level - Vector::K * (normal.dot(level - origin) / normal.coord(2));
}

/// Finds the nearest corner, if it is within the tolerance.
bool pointNearTriangleVertex(std::vector<Vector> const& vertices, Face const& face, Vector const& point,
                             std::size_t& corner, double tolerance) {
    auto const nearest = std::min_element(face.begin(), face.end(), [&](std::size_t a, std::size_t b) {
        return (point - vertices[a]).norm2() < (point - vertices[b]).norm2();
    });
    corner = nearest - face.begin();
    return (point - vertices[*nearest]).norm() < tolerance;
}

/// Finds the first edge that passes within the tolerance: the corner opposite, and the nearest point on it.
bool pointNearTriangleEdge(std::vector<Vector> const& vertices, Face const& face, Vector const& point,
                           std::size_t& corner, Vector& projection, double tolerance) {
    for (std::size_t k = 0; k < 3; ++k) {
        Vector const& start = vertices[face[k]];
        Vector const edge = vertices[face[(k + 1) % 3]] - start;
        double const along = (point - start).dot(edge) / edge.norm2();
        projection = start + along * edge;
        corner = (k + 2) % 3;
        if (along > 0 && along < 1 && (point - projection).norm() < tolerance)
            return true;
    }
    return false;
}

/// Where in a triangle a point goes.
struct Site {
    enum { AtCorner, OnEdge, Inside } kind = Inside;
    std::size_t corner = 0; ///< The one that it is at, or that lies opposite its edge.
    Vector position;
};

Site siteOf(std::vector<Vector> const& vertices, Face const& face, Vector const& point, double tolerance) {
    Site site;
    if (pointNearTriangleVertex(vertices, face, point, site.corner, tolerance))
        site.kind = Site::AtCorner;
    else if (pointNearTriangleEdge(vertices, face, point, site.corner, site.position, tolerance))
        site.kind = Site::OnEdge;
    else
        site.position = point;
    return site;
}

void splitEdge(PolygonSet& set, HostTriangulation& unchanged, std::size_t triangle, std::size_t corner,
               std::size_t node) {
    Face const face = set.face(triangle);
    std::size_t const a = face[corner], b = face[(corner + 1) % 3], c = face[(corner + 2) % 3];
    set.replaceFace(triangle, {a, b, node});
    set.addFace({c, a, node});
    if (auto const opposite = unchanged.cornerOpposite(triangle, corner)) {
        std::size_t const d = set.face(opposite->first)[opposite->second];
        set.replaceFace(opposite->first, {d, c, node});
        set.addFace({d, node, b});
    }
}

void splitTriangle(PolygonSet& set, std::size_t triangle, std::size_t node) {
    Face const face = set.face(triangle);
    set.replaceFace(triangle, {face[0], face[1], node});
    set.addFace({face[1], face[2], node});
    set.addFace({face[2], face[0], node});
}

/// Numbers the vertices of the first surface, whose triangles these are, as the mesher will, if the node's
/// own number depends on it. The mesher keeps their order and puts them first.
void renumberAsMesher(std::shared_ptr<BRep> const& brep, PolygonSet const& set, std::size_t& node) {
    BrepSurfaceMesher mesher(brep, 0.0);
    meshkit::dense2D<double> positions;
    meshkit::dense2D<unsigned> triangles;
    double tolerance = 0;
    if (!mesher.setupBRepFacetData(positions, triangles, tolerance) ||
        !mesher.mergeFacetData(positions, triangles, tolerance))
        return;

    std::vector<Face> faces = set.faces();
    std::vector<Vector> vertices;
    std::size_t mergedNode = node;
    for (std::size_t t = 0; t < faces.size(); ++t)
        for (std::size_t corner = 0; corner < 3; ++corner) {
            std::size_t const merged = triangles(corner, t);
            if (std::exchange(faces[t][corner], merged) == node)
                mergedNode = merged;
            while (vertices.size() <= merged)
                vertices.push_back(detail::positionOf(positions, vertices.size()));
        }
    if (mergedNode == node)
        return;
    PolygonSet renumbered(std::move(vertices), std::move(faces), std::vector(set.faceNormals()));
    brep->surface(0, MeshSurface(std::move(renumbered), true));
    node = mergedNode;
}

} // namespace

bool insertHardPointsInBRep(std::shared_ptr<BRep>& brep, Vector3_T<Numeric> const& point, std::size_t& node) {
    if (!brep || brep->numSurfaces() == 0 || !point.isFinite())
        return false;
    PolygonSet set = detail::polygonsToMesh(brep->surface(0));
    if (set.numFaces() == 0 || !detail::isTriangleSet(set))
        return false;
    HostTriangulation host(set);
    auto const triangle = host.triangleAt(point);
    if (!triangle)
        return false;

    Face const face = set.face(*triangle);
    double const diagonal = diagonalInPlan(set.vertices());
    Site site = siteOf(set.vertices(), face, point, snapDistance * diagonal);
    if (site.kind == Site::Inside)
        site = siteOf(set.vertices(), face, dropOnto(set.vertices(), face, point), touchDistance * diagonal);

    std::size_t const vertex = site.kind == Site::AtCorner ? face[site.corner] : set.numVertices();
    if (site.kind != Site::AtCorner) {
        set.addVertex(site.position);
        if (site.kind == Site::OnEdge)
            splitEdge(set, host, *triangle, site.corner, vertex);
        else
            splitTriangle(set, *triangle, vertex);
        brep->surface(0, MeshSurface(set, true));
    }
    node = vertex;
    renumberAsMesher(brep, set, node);
    return true;
}

} // namespace qarn2::geom
