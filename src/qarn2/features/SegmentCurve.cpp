/*
 * Reads the ends from the stored vertices and applies the traced placement to them, while
 * `polyline` evaluates that placement under the bindings.
 */
#include <qarn2/features/SegmentCurve.hpp>

namespace qarn2::geom {

Vector3_T<Traced> SegmentCurve::startPoint() const {
    auto const& vertices = shape().vertices();
    // An empty list has no front to read.
    return vertices.empty() ? Vector3_T<Traced>() : placement().xformPoint(traceable(vertices.front()));
}

Vector3_T<Traced> SegmentCurve::endPoint() const {
    auto const& vertices = shape().vertices();
    return vertices.empty() ? Vector3_T<Traced>() : placement().xformPoint(traceable(vertices.back()));
}

Polyline SegmentCurve::polyline(BindingSet const& bindings, int) const {
    return placed(shape(), bindings);
}

} // namespace qarn2::geom
