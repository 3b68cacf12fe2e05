/*
 * Wraps a host spline as a shape whose B-rep holds one curve and its data points. The curve
 * receives the same spline object, not a copy of it.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/InterpolatingSpline.hpp>
#include <qarn2/features/InterpolatingSplineCurve.hpp>
#include <qarn2/host/math/InterpolatingCubicSpline.hpp>

namespace qarn2::geom {
namespace {

// The name is looked up on first use and then kept, and both the flat and the spatial spline use
// it.
std::u16string const& curveName() {
    static std::u16string const name = detail::messageString(qv::geometry::interpolatingSpline::CurveName);
    return name;
}

} // namespace

template <template <class> class V>
InterpolatingSpline<V>::InterpolatingSpline(std::vector<V<Numeric>> const& points, bool closed)
    : spline_(std::make_shared<math::InterpolatingCubicSpline<Numeric, V>>(points, closed)) {}

template <template <class> class V>
std::shared_ptr<BRep> InterpolatingSpline<V>::brep() const {
    if (!spline_)
        throw Geometry::NotPolygonizable();
    auto brep = std::make_shared<BRep>();
    brep->addCurve(InterpolatingSplineCurve<V>(curveName(), spline_));
    for (V<Numeric> const& point : spline_->dataPoints())
        brep->addPoint(BRepPoint(traceable(point)));
    return brep;
}

// The header declares these instantiations extern, so they must be made here for other sources to
// link.
template class InterpolatingSpline<Vector2_T>;
template class InterpolatingSpline<Vector3_T>;

} // namespace qarn2::geom
