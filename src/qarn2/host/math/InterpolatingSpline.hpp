#pragma once

#include <qarn2/host/math/Vector3.hpp>

#include <vector>

namespace qarn2::math {

/// A curve through given points, in the plane (`V` is `math3d::Vector2_T`) or in space (`Vector3_T`).
template <class Tag, template <class> class V>
class InterpolatingSpline {
public:
    virtual ~InterpolatingSpline() = default;

    virtual bool isClosed() const = 0;

    /// In the order in which the curve passes them. A closed curve does not repeat its first point.
    virtual std::vector<V<Tag>> const& dataPoints() const = 0;

    /// That many points from the start of the curve to its end, which for a closed curve is its start.
    virtual std::vector<V<Tag>> polyline(int resolution) const = 0;

    /// Writes the point of the whole curve that is nearest to `point`.
    virtual void closestPoint(V<Tag> const& point, V<Tag>& closest) const = 0;

    /// Scales the curve about the origin.
    virtual void scale(double factor) = 0;

    virtual bool operator==(InterpolatingSpline const& other) const = 0;
};

} // namespace qarn2::math
