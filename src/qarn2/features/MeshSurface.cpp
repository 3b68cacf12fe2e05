/*
 * Hands out the stored numeric mesh with its placement evaluated under the bindings; the
 * constructor without a flag delegates with smoothness off.
 */
#include <qarn2/features/MeshSurface.hpp>

namespace qarn2::geom {

MeshSurface::MeshSurface(PolygonSet mesh, std::u16string const& name)
    : MeshSurface(std::move(mesh), false, name) {}

MeshSurface::MeshSurface(PolygonSet mesh, bool smooth, std::u16string const& name)
    : SampledFeature(std::move(mesh), name), smooth_(smooth) {}

PolygonSet MeshSurface::polygonSet(BindingSet const& bindings, int) const {
    return placed(shape(), bindings);
}

} // namespace qarn2::geom
