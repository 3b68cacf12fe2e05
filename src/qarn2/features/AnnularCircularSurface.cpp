/*
 * Builds a flat ring as a single polygon without a hole, by joining the outer and inner circles
 * along a cut. Sizes stay symbolic until bindings are given; the shape is then made in its own
 * frame and placed last. The circular base holds the outer radius, while scaling and comparison
 * add the thickness to what that base does.
 */
#include <qarn2/core/featureNames.hpp>
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/features/AnnularCircularSurface.hpp>
#include <qarn2/features/tessellation.hpp>

namespace qarn2::geom {

AnnularCircularSurface::AnnularCircularSurface(TracedValue<double> radius, TracedValue<double> thickness,
                                               std::u16string const& name)
    : CircularFeature(std::move(radius), name,
                      detail::messageString(qv::geometry::surface::circular::LengthName)),
      thickness_(std::move(thickness)) {}

std::u16string AnnularCircularSurface::canonicalPointName() const {
    return detail::messageString(qv::geometry::surface::circular::PointName);
}

std::u16string AnnularCircularSurface::canonicalDirectionName() const {
    return detail::messageString(qv::geometry::surface::circular::DirectionName);
}

PolygonSet AnnularCircularSurface::polygonSet(BindingSet const& bindings, int resolution) const {
    detail::checkCircleResolution<BRepSurface>(resolution);
    double const outerRadius = radius().evaluate(bindings);
    auto const inner = detail::circlePoints(resolution, outerRadius - thickness_.evaluate(bindings));
    auto keyhole = detail::circlePoints(resolution, outerRadius);
    // Both circles repeat their first point, so the cut is walked once each way. Resolution 4
    // gives 10 points: outer 0, 1, 2, 3, 0, then inner 0, 3, 2, 1, 0. The inner circle runs
    // backwards to keep the ring on the same side of the path.
    keyhole.push_back(keyhole.front());
    keyhole.push_back(inner.front());
    keyhole.insert(keyhole.end(), inner.rbegin(), inner.rend());
    return placed(detail::singleFace(detail::loopTo3D(keyhole), Vector3_T<Numeric>::K), bindings);
}

void AnnularCircularSurface::scaleShape_(TracedValue<double> const& factor) {
    CircularFeature::scaleShape_(factor);
    thickness_ *= factor;
}

bool AnnularCircularSurface::operator==(AnnularCircularSurface const& other) const {
    return equalsBase(other) && thickness_.isOperationallyEqual(other.thickness_);
}

} // namespace qarn2::geom
