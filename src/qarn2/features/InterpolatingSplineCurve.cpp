/*
 * Presents a shared host spline as a placed curve. Access to the spline goes through one checked
 * accessor, so a missing spline ends in an exception rather than a null dereference. Results meant
 * for the B-rep pass through the placement, while scaling swaps in a new spline instead of
 * altering the shared one.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/InterpolatingSplineCurve.hpp>
#include <qarn2/features/tessellation.hpp>
#include <qarn2/host/math/InterpolatingCubicSpline.hpp>

namespace qarn2::geom {

template <template <class> class V>
InterpolatingSplineCurve<V>::InterpolatingSplineCurve(std::u16string const& name,
                                                      std::shared_ptr<Spline> spline)
    : InterpolatingSplineCurve::PlacedFeature(name), spline_(std::move(spline)) {}

// A spline without data points counts as missing too, which lets the end points use front and back
// unchecked.
template <template <class> class V>
auto InterpolatingSplineCurve<V>::spline() const -> Spline const& {
    if (!spline_ || spline_->dataPoints().empty())
        throw MissingSpline();
    return *spline_;
}

template <template <class> class V>
std::u16string InterpolatingSplineCurve<V>::canonicalPointName() const {
    return detail::messageString(qv::geometry::curve::interpolatingSpline::PointName);
}

template <template <class> class V>
std::u16string InterpolatingSplineCurve<V>::canonicalDirectionName() const {
    return detail::messageString(qv::geometry::curve::interpolatingSpline::DirectionName);
}

template <template <class> class V>
std::u16string InterpolatingSplineCurve<V>::canonicalLengthName() const {
    return detail::messageString(qv::geometry::curve::interpolatingSpline::LengthName);
}

template <template <class> class V>
Vector3_T<Traced> InterpolatingSplineCurve<V>::startPoint() const {
    return this->placement().xformPoint(traceable(dataPoints().front()));
}

template <template <class> class V>
Vector3_T<Traced> InterpolatingSplineCurve<V>::endPoint() const {
    return this->placement().xformPoint(traceable(dataPoints().back()));
}

template <template <class> class V>
Polyline InterpolatingSplineCurve<V>::polyline(BindingSet const& bindings, int resolution) const {
    detail::checkResolution<BRepCurve>(resolution, 3, std::numeric_limits<int>::max());
    return this->placed(Polyline(spline().polyline(resolution), false), bindings);
}

template <template <class> class V>
V<Numeric> InterpolatingSplineCurve<V>::closestPoint(V<Numeric> const& point) const {
    V<Numeric> closest;
    spline().closestPoint(point, closest);
    return closest;
}

template <template <class> class V>
void InterpolatingSplineCurve<V>::scaleShape_(TracedValue<double> const& factor) {
    double constant = 0.0;
    // The comparison is negated so that NaN fails as well as zero and negative numbers. The check
    // comes first, so a refused factor leaves the spline as it was.
    if (!factor.getConstant(constant) || !(constant > 0) || !std::isfinite(constant))
        throw InvalidScaleFactor();
    // Scaling in place would also change the other curves and shapes that hold this spline. The
    // replacement is a cubic spline through the same points, and is stored only once scaled.
    auto own = std::make_shared<math::InterpolatingCubicSpline<Numeric, V>>(dataPoints(), isClosed());
    own->scale(constant);
    spline_ = std::move(own);
}

template <template <class> class V>
bool InterpolatingSplineCurve<V>::operator==(Feature const& other) const {
    auto const* const sameClass = dynamic_cast<InterpolatingSplineCurve const*>(&other);
    return sameClass && *this == *sameClass;
}

// A difference in the base settles the answer before the splines are touched. If the bases match,
// a curve without a spline on either side throws MissingSpline, even when both lack one.
template <template <class> class V>
bool InterpolatingSplineCurve<V>::operator==(InterpolatingSplineCurve const& other) const {
    return this->equalsBase(other) && spline() == other.spline();
}

template class InterpolatingSplineCurve<Vector2_T>;
template class InterpolatingSplineCurve<Vector3_T>;

} // namespace qarn2::geom
