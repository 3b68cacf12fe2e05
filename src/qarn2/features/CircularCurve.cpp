/*
 * Describes a circle both as symbolic points and tangents, which need no bindings, and as a
 * numeric polyline. Each result is worked out in the circle's own frame and then carried through
 * the placement.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/features/CircularCurve.hpp>
#include <qarn2/features/tessellation.hpp>

namespace qarn2::geom {

CircularCurve::CircularCurve(TracedValue<double> radius, std::u16string const& name)
    : CircularFeature(std::move(radius), name,
                      detail::messageString(qv::geometry::curve::circular::LengthName)) {}

std::u16string CircularCurve::canonicalPointName() const {
    return detail::messageString(qv::geometry::curve::circular::PointName);
}

std::u16string CircularCurve::canonicalDirectionName() const {
    return detail::messageString(qv::geometry::curve::circular::DirectionName);
}

Vector3_T<Traced> CircularCurve::startPoint() const {
    return placement().xformPoint({radius(), 0.0, 0.0});
}

Vector3_T<Traced> CircularCurve::point(double t) const {
    double const angle = 2 * zqf_get_pi() * t;
    return placement().xformPoint({radius() * zqf_cos(angle), radius() * zqf_sin(angle), 0.0});
}

// The derivative of the point by turns has length 2 pi times the radius, not 1. At t = 0 it is (0,
// 2 pi r, 0) before placement.
Vector3_T<Traced> CircularCurve::tangent(double t) const {
    double const fullTurn = 2 * zqf_get_pi();
    TracedValue<double> const speed = radius() * fullTurn;
    return placement().xformDir({speed * -zqf_sin(t * fullTurn), speed * zqf_cos(t * fullTurn), 0.0});
}

Polyline CircularCurve::polyline(BindingSet const& bindings, int resolution) const {
    detail::checkCircleResolution<BRepCurve>(resolution);
    // The points do not repeat the first one; the closed flag supplies the last edge.
    return placed(Polyline(detail::circlePoints(resolution, radius().evaluate(bindings)), true), bindings);
}

} // namespace qarn2::geom
