#pragma once

#include <qarn2/core/BRepCurve.hpp>
#include <qarn2/features/SampledFeature.hpp>

namespace qarn2::geom {

/// A curve given as a numeric polyline. A bad scale factor throws `Polyline::InvalidScaleFactor`.
class SegmentCurve : public detail::SampledFeature<SegmentCurve, BRepCurve, Polyline> {
public:
    SegmentCurve() : SegmentCurve(Polyline(), {}) {}
    SegmentCurve(Polyline polyline, std::u16string const& name) : SampledFeature(std::move(polyline), name) {}

    /// False, even when the polyline is closed.
    bool isClosed() const override { return false; }

    /// The first and the last vertex; the zero vector when there is none.
    Vector3_T<Traced> startPoint() const override;
    Vector3_T<Traced> endPoint() const override;

    /// The curve has no parameter: these are the zero vector.
    Vector3_T<Traced> point(double) const override { return {}; }
    Vector3_T<Traced> tangent(double) const override { return {}; }

    /// The polyline, at any resolution.
    Polyline polyline(BindingSet const& bindings, int resolution) const override;

    using ConcreteFeature::operator==;
    bool operator==(SegmentCurve const& other) const { return equalsBase(other); }
};

} // namespace qarn2::geom
