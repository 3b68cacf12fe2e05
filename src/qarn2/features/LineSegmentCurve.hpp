#pragma once

#include <qarn2/core/BRepCurve.hpp>
#include <qarn2/features/ConcreteFeature.hpp>

namespace qarn2::geom {

/// A straight edge between two points, which are given in the B-rep's coordinates and may coincide.
/// Its canonical point is its middle, its direction runs from start to end, and its length is its own.
class LineSegmentCurve : public detail::ConcreteFeature<LineSegmentCurve, BRepCurve> {
public:
    LineSegmentCurve() = default;
    LineSegmentCurve(Vector3_T<Traced> const& start, Vector3_T<Traced> const& end,
                     std::u16string const& name = {});

    Vector3_T<Traced> canonicalPoint() const override { return (start_ + end_) * 0.5; }
    std::u16string canonicalPointName() const override;
    Vector3_T<Traced> canonicalDirection() const override { return (end_ - start_).unit(); }
    std::u16string canonicalDirectionName() const override;
    TracedValue<double> canonicalLength() const override { return (end_ - start_).norm(); }
    std::u16string canonicalLengthName() const override;

    void transform(Transform3_T<Traced> const& motion) override;
    void scale(TracedValue<double> factor) override;

    bool isClosed() const override { return false; }
    Vector3_T<Traced> startPoint() const override { return start_; }
    Vector3_T<Traced> endPoint() const override { return end_; }

    /// The parameter is 0 at the start and 1 at the end, and is not clamped.
    Vector3_T<Traced> point(double t) const override { return start_ * (1.0 - t) + end_ * t; }
    Vector3_T<Traced> tangent(double) const override { return end_ - start_; }

    /// The two ends, at any resolution.
    Polyline polyline(BindingSet const& bindings, int resolution) const override;

    using ConcreteFeature::operator==;
    bool operator==(LineSegmentCurve const& other) const;

private:
    Vector3_T<Traced> start_;
    Vector3_T<Traced> end_;
};

} // namespace qarn2::geom
