#pragma once

/// The surfaces of a triangulated B-rep as sets of triangles.

#include <qarn2/core/BRepSurface.hpp>
#include <qarn2/features/MeshSurface.hpp>

#include <optional>

namespace qarn2::geom::detail {

inline PolygonSet polygonsToMesh(BRepSurface const& surface) {
    constexpr int resolution = 24; // A mesh surface ignores it.
    return surface.polygonSet(BindingSet(), resolution);
}

/// Whether the face is three of that many vertices. A mesh surface may hold anything.
inline bool isTriangleFace(PolygonSet::Face const& face, std::size_t numVertices) {
    return face.size() == 3 && std::max({face[0], face[1], face[2]}) < numVertices;
}

inline bool isTriangleSet(PolygonSet const& set) {
    return std::all_of(set.faces().begin(), set.faces().end(),
                       [&](PolygonSet::Face const& face) { return isTriangleFace(face, set.numVertices()); });
}

/// A surface's polygons as `polygonsToMesh` gives them, read in place where the surface is a mesh, whose
/// copy would cost as much as the rest of the meshers' preparation. Throws what `polygonSet` throws.
class SurfacePolygons {
public:
    explicit SurfacePolygons(BRepSurface const& surface) {
        if (auto const* const mesh = dynamic_cast<MeshSurface const*>(&surface)) {
            polygons_ = {std::shared_ptr<PolygonSet const>(), &mesh->mesh()}; // owns nothing
            Transform3_T<Numeric> const motion(mesh->placement(), BindingSet());
            if (!(motion == Transform3_T<Numeric>()))
                motion_ = motion;
        } else {
            polygons_ = std::make_shared<PolygonSet const>(polygonsToMesh(surface));
        }
    }

    /// The faces, and the vertices in the surface's own frame.
    PolygonSet const& polygons() const { return *polygons_; }

    /// Vertex i where the B-rep has it. It is not checked.
    Vector3_T<Numeric> vertex(std::size_t i) const {
        auto const& local = polygons_->vertices()[i];
        return motion_ ? motion_->xformPoint(local) : local;
    }

private:
    std::shared_ptr<PolygonSet const> polygons_;
    std::optional<Transform3_T<Numeric>> motion_; ///< none where it would change nothing
};

} // namespace qarn2::geom::detail
