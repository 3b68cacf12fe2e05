/*
 * Approximates an ellipsoid by refining an icosahedron on the unit sphere and stretching the
 * result by the semi-axes. Each pass splits the triangles of the last mesh, sharing new vertices
 * between neighbours so that the surface stays closed. Stretching and placement come after the
 * last pass, because refinement pushes new vertices onto the unit sphere.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/EllipsoidalSurface.hpp>
#include <qarn2/features/tessellation.hpp>

#include <map>

namespace qarn2::geom {
namespace {

/// Triangles whose vertices lie on the unit sphere.
struct SphereMesh {
    std::vector<Vector3_T<Numeric>> vertices;
    std::vector<PolygonSet::Face> faces;
};

SphereMesh icosahedron() {
    // The poles, then the vertices of the upper and the lower ring in turn.
    std::vector<Vector3_T<Numeric>> vertices{{0, 0, 1}, {0, 0, -1}};
    // Ring vertices have height 1/sqrt(5) and distance 2/sqrt(5) from the axis; the squares, 0.2
    // and 0.8, add up to 1.
    double const height = 1.0 / zqf_sqrt(5.0);
    for (int k = 0; k < 10; ++k) {
        double const angle = k * (zqf_get_pi() / 5.0);
        vertices.emplace_back(2 * height * zqf_cos(angle), 2 * height * zqf_sin(angle),
                              k % 2 == 0 ? height : -height);
    }
    // Even numbers from 2 are the upper ring, odd ones from 3 the lower. Corners run
    // counter-clockwise seen from outside, which subdivision preserves.
    return {vertices, {{0, 2, 4},   {0, 4, 6}, {0, 6, 8},  {0, 8, 10}, {0, 10, 2}, {1, 11, 9}, {1, 9, 7},
                       {1, 7, 5},   {1, 5, 3}, {1, 3, 11}, {2, 11, 3}, {4, 3, 5},  {6, 5, 7},  {8, 7, 9},
                       {10, 9, 11}, {3, 4, 2}, {5, 6, 4},  {7, 8, 6},  {9, 10, 8}, {11, 2, 10}}};
}

SphereMesh subdivide(SphereMesh const& coarse) {
    SphereMesh fine{coarse.vertices, {}};
    // A closed triangle mesh with V vertices has 3V - 6 edges, and each edge adds one vertex: 12
    // become 42, while 20 faces become 80.
    fine.vertices.reserve(4 * coarse.vertices.size() - 6);
    fine.faces.reserve(4 * coarse.faces.size());

    using EdgeMidpointMap = std::map<std::pair<std::size_t, std::size_t>, std::size_t>;
    EdgeMidpointMap midpoints;
    auto const midpoint = [&](std::size_t a, std::size_t b) {
        // Neighbouring triangles walk their common edge in opposite directions, so the key is
        // sorted. The current size is the new vertex's index only because the vertex is appended
        // right after.
        auto const [entry, isNew] = midpoints.try_emplace(std::minmax(a, b), fine.vertices.size());
        if (isNew) {
            Vector3_T<Numeric> const sum = coarse.vertices[a] + coarse.vertices[b];
            fine.vertices.push_back(sum * (1.0 / sum.norm()));
        }
        return entry->second;
    };

    for (PolygonSet::Face const& f : coarse.faces) {
        // The old vertices keep their indices in the fine mesh, so f can be used beside the
        // midpoints.
        std::size_t const m[] = {midpoint(f[0], f[1]), midpoint(f[1], f[2]), midpoint(f[2], f[0])};
        fine.faces.push_back({f[0], m[0], m[2]});
        fine.faces.push_back({m[0], f[1], m[1]});
        fine.faces.push_back({f[2], m[2], m[1]});
        fine.faces.push_back({m[0], m[1], m[2]});
    }
    return fine;
}

} // namespace

EllipsoidalSurface::EllipsoidalSurface(TracedValue<double> radius, std::u16string const& name)
    : EllipsoidalSurface(Vector3_T<Traced>(radius, radius, radius), name) {}

EllipsoidalSurface::EllipsoidalSurface(Vector3_T<Traced> const& radii, std::u16string const& name)
    : PlacedFeature(name), radii_(radii) {}

std::u16string EllipsoidalSurface::canonicalPointName() const {
    return detail::messageString(qv::geometry::surface::ellipsoidal::PointName);
}

PolygonSet EllipsoidalSurface::polygonSet(BindingSet const& bindings, int level) const {
    // Faces number 20 times 4 to the power of the level, so level 5 already gives 20480.
    detail::checkResolution<BRepSurface>(level, 0, 5);
    Vector3_T<Numeric> const radii(radii_, bindings);
    SphereMesh mesh = icosahedron();
    for (int pass = 0; pass < level; ++pass)
        mesh = subdivide(mesh);
    for (auto& vertex : mesh.vertices)
        vertex *= radii;
    return placed(PolygonSet(mesh.vertices, mesh.faces), bindings);
}

bool EllipsoidalSurface::operator==(EllipsoidalSurface const& other) const {
    return equalsBase(other) && radii_.isOperationallyEqual(other.radii_);
}

} // namespace qarn2::geom
