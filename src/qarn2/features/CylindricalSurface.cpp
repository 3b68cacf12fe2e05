/*
 * Approximates an open tube by flat quadrilaterals around a ring of points. The direction of the
 * ring decides which way the tube faces, since both the corner order and the normals follow from
 * it. Vertices are added in pairs, and the faces rely on that numbering.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/features/CylindricalSurface.hpp>
#include <qarn2/features/tessellation.hpp>

namespace qarn2::geom {

CylindricalSurface::CylindricalSurface(TracedValue<double> radius, TracedValue<double> length,
                                       std::u16string const& name)
    : PlacedFeature(name), radius_(std::move(radius)), length_(std::move(length)) {}

std::u16string CylindricalSurface::canonicalPointName() const {
    return detail::messageString(qv::geometry::surface::cylindrical::PointName);
}

std::u16string CylindricalSurface::canonicalDirectionName() const {
    return detail::messageString(qv::geometry::surface::cylindrical::DirectionName);
}

std::u16string CylindricalSurface::canonicalLengthName() const {
    return detail::messageString(qv::geometry::surface::cylindrical::LengthName);
}

PolygonSet CylindricalSurface::polygonSet(BindingSet const& bindings, int resolution) const {
    detail::checkCircleResolution<BRepSurface>(resolution);
    auto ring = detail::circlePoints(resolution, radius_.evaluate(bindings));
    double const halfLength = length_.evaluate(bindings) * 0.5;
    // Must come before any vertex or chord is made: reversing the ring turns winding and normals
    // together, so they keep agreeing.
    if (normalDir_ == TowardAxis)
        std::reverse(ring.begin(), ring.end());

    PolygonSet tube;
    for (auto const& point : ring)
        for (double const z : {halfLength, -halfLength})
            tube.addVertex({point.coord(0), point.coord(1), z});
    // Ring point k owns vertices 2k at the top and 2k + 1 at the bottom. With 4 points the last
    // face wraps round to 6, 7, 1, 0.
    for (std::size_t k = 0; k < ring.size(); ++k) {
        std::size_t const next = (k + 1) % ring.size();
        auto const chord = ring[next] - ring[k];
        // The normal is the chord turned clockwise by a quarter. From (1, 0) to (0, 1) the chord
        // is (-1, 1) and the normal (1, 1, 0), away from the axis. A radius of 0 leaves a zero
        // normal.
        tube.addFace({2 * k, 2 * k + 1, 2 * next + 1, 2 * next}, {chord.coord(1), -chord.coord(0), 0.0});
    }
    return placed(std::move(tube), bindings);
}

void CylindricalSurface::scaleShape_(TracedValue<double> const& factor) {
    radius_ *= factor;
    length_ *= factor;
}

bool CylindricalSurface::operator==(CylindricalSurface const& other) const {
    return equalsBase(other) && radius_.isOperationallyEqual(other.radius_) &&
           length_.isOperationallyEqual(other.length_) && normalDir_ == other.normalDir_;
}

} // namespace qarn2::geom
