#pragma once

#include <qarn2/core/BRepSurface.hpp>
#include <qarn2/features/SampledFeature.hpp>

namespace qarn2::geom {

/// A surface given as a numeric mesh, which is not checked. It counts as triangulated whatever its faces are.
/// A bad scale factor throws `PolygonSet::BadParams`.
class MeshSurface : public detail::SampledFeature<MeshSurface, BRepSurface, PolygonSet> {
public:
    MeshSurface() : MeshSurface(PolygonSet()) {}

    /// Not smooth.
    explicit MeshSurface(PolygonSet mesh, std::u16string const& name = {});
    MeshSurface(PolygonSet mesh, bool smooth, std::u16string const& name = {});

    /// Without this, a literal name would be taken for the flag.
    MeshSurface(PolygonSet mesh, char16_t const* name) : MeshSurface(std::move(mesh), false, name) {}

    bool isSmooth() const override { return smooth_; }
    bool isTriangulated() const override { return true; }

    /// The mesh, at any resolution.
    PolygonSet polygonSet(BindingSet const& bindings, int resolution) const override;

    /// The mesh in the surface's own frame, which `placement()` puts into the B-rep. Unlike `polygonSet`, it
    /// copies nothing, which counts for a mesh of millions of faces.
    PolygonSet const& mesh() const { return shape(); }

    using ConcreteFeature::operator==;
    bool operator==(MeshSurface const& other) const { return equalsBase(other) && smooth_ == other.smooth_; }

private:
    bool smooth_;
};

} // namespace qarn2::geom
