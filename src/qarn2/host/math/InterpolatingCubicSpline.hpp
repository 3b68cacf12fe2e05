#pragma once

#include <qarn2/host/math/InterpolatingSpline.hpp>

namespace qarn2::math {

/// The twice continuously differentiable cubic spline through `Numeric` points, parametrised by chord length.
/// An open one has natural ends, without curvature; a closed one is periodic.
///
/// A bad argument throws `HostError` and changes nothing.
template <class Tag, template <class> class V>
class InterpolatingCubicSpline : public InterpolatingSpline<Tag, V> {
public:
    /// Needs two finite points, or three when closed, each different from the next.
    InterpolatingCubicSpline(std::vector<V<Tag>> points, bool closed);

    bool isClosed() const override { return closed_; }
    std::vector<V<Tag>> const& dataPoints() const override { return points_; }

    /// At least two points, evenly spaced in the parameter.
    std::vector<V<Tag>> polyline(int resolution) const override;

    /// Needs a finite point.
    void closestPoint(V<Tag> const& point, V<Tag>& closest) const override;

    /// Needs a positive factor.
    void scale(double factor) override;

    /// True for a cubic spline with the same data points and the same closed flag.
    bool operator==(InterpolatingSpline<Tag, V> const& other) const override;

private:
    std::size_t numSegments() const { return knots_.size() - 1; }
    std::array<V<Tag>, 4> controlPoints(std::size_t segment) const;

    std::vector<V<Tag>> points_;
    bool closed_;
    std::vector<double> knots_;    ///< the parameter at the start of each segment, and at the end of the last
    std::vector<V<Tag>> tangents_; ///< the derivative at each point
};

extern template class InterpolatingCubicSpline<math3d::Numeric, math3d::Vector2_T>;
extern template class InterpolatingCubicSpline<math3d::Numeric, math3d::Vector3_T>;

} // namespace qarn2::math
