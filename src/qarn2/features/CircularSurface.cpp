/*
 * Turns a disk into one flat polygon: the resolution is checked, the radius evaluated, and the rim
 * lifted into space, given the +z normal and placed.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/features/CircularSurface.hpp>
#include <qarn2/features/tessellation.hpp>

namespace qarn2::geom {

CircularSurface::CircularSurface(TracedValue<double> radius, std::u16string const& name)
    : CircularFeature(std::move(radius), name,
                      detail::messageString(qv::geometry::surface::circular::LengthName)) {}

std::u16string CircularSurface::canonicalPointName() const {
    return detail::messageString(qv::geometry::surface::circular::PointName);
}

std::u16string CircularSurface::canonicalDirectionName() const {
    return detail::messageString(qv::geometry::surface::circular::DirectionName);
}

PolygonSet CircularSurface::polygonSet(BindingSet const& bindings, int resolution) const {
    detail::checkCircleResolution<BRepSurface>(resolution);
    // The rim is not closed by a repeated point, so a resolution of 8 gives a face with 8 corners
    // and an area slightly below the true disk's.
    auto const rim = detail::circlePoints(resolution, radius().evaluate(bindings));
    return placed(detail::singleFace(detail::loopTo3D(rim), Vector3_T<Numeric>::K), bindings);
}

} // namespace qarn2::geom
