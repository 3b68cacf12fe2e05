#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/host/math/InterpolatingSpline.hpp>

namespace qarn2::geom {

/// The shape of a cubic spline through numeric points, in the xy plane (`V` is `Vector2_T`) or in space
/// (`Vector3_T`). It shares its host spline with its copies and its B-reps, and equals only what shares it.
template <template <class> class V>
class InterpolatingSpline : public detail::ConcreteGeometry<InterpolatingSpline<V>> {
public:
    /// Without a spline: `brep` throws `Geometry::NotPolygonizable`.
    InterpolatingSpline() = default;

    /// The host throws for too few points, equal consecutive ones and ones that are not finite.
    InterpolatingSpline(std::vector<V<Numeric>> const& points, bool closed);

    std::shared_ptr<math::InterpolatingSpline<Numeric, V>> rawSpline() const { return spline_; }

    /// One curve, and an unnamed point for each data point.
    std::shared_ptr<BRep> brep() const override;
    int graphicsResolution() const override { return 1000; }

    using detail::ConcreteGeometry<InterpolatingSpline>::operator==;
    bool operator==(InterpolatingSpline const& other) const { return spline_ == other.spline_; }
    bool operator!=(InterpolatingSpline const& other) const { return !(*this == other); }

private:
    std::shared_ptr<math::InterpolatingSpline<Numeric, V>> spline_;
};

extern template class InterpolatingSpline<Vector2_T>;
extern template class InterpolatingSpline<Vector3_T>;

} // namespace qarn2::geom
