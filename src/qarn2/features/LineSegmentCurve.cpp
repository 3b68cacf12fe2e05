/*
 * Keeps a segment as two symbolic end points with no placement, so motions and scaling change the
 * points themselves.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/LineSegmentCurve.hpp>

namespace qarn2::geom {

LineSegmentCurve::LineSegmentCurve(Vector3_T<Traced> const& start, Vector3_T<Traced> const& end,
                                   std::u16string const& name)
    : ConcreteFeature(name), start_(start), end_(end) {}

std::u16string LineSegmentCurve::canonicalPointName() const {
    return detail::messageString(qv::geometry::curve::lineSegment::PointName);
}

std::u16string LineSegmentCurve::canonicalDirectionName() const {
    return detail::messageString(qv::geometry::curve::lineSegment::DirectionName);
}

std::u16string LineSegmentCurve::canonicalLengthName() const {
    return detail::messageString(qv::geometry::curve::lineSegment::LengthName);
}

void LineSegmentCurve::transform(Transform3_T<Traced> const& motion) {
    start_ = motion.xformPoint(start_);
    end_ = motion.xformPoint(end_);
}

// Scaling is about the origin, so the segment moves as well as grows: from x = 1 and 3, a factor
// of 2 gives 2 and 6.
void LineSegmentCurve::scale(TracedValue<double> factor) {
    start_ *= factor;
    end_ *= factor;
}

// Two points are exact for a straight line, so the resolution is ignored.
Polyline LineSegmentCurve::polyline(BindingSet const& bindings, int) const {
    return {numericize(std::vector{start_, end_}, bindings), false};
}

// Direction counts: swapped ends compare unequal. The qualified base call avoids virtual dispatch,
// which would lead back here.
bool LineSegmentCurve::operator==(LineSegmentCurve const& other) const {
    return BRepCurve::operator==(other) && start_.isOperationallyEqual(other.start_) &&
           end_.isOperationallyEqual(other.end_);
}

} // namespace qarn2::geom
