#pragma once

#include <qarn2/core/BRepCurve.hpp>
#include <qarn2/features/CircularFeature.hpp>

namespace qarn2::geom {

/// A full circle about the origin of its frame, in the xy plane, running counter-clockwise from +x.
class CircularCurve : public detail::CircularFeature<CircularCurve, BRepCurve> {
public:
    /// Of radius 0.
    CircularCurve() : CircularCurve(TracedValue<double>()) {}
    explicit CircularCurve(TracedValue<double> radius, std::u16string const& name = {});

    std::u16string canonicalPointName() const override;
    std::u16string canonicalDirectionName() const override;

    bool isClosed() const override { return true; }
    Vector3_T<Traced> startPoint() const override;
    Vector3_T<Traced> endPoint() const override { return startPoint(); }

    /// The parameter counts turns, and the tangent is the derivative by it.
    Vector3_T<Traced> point(double t) const override;
    Vector3_T<Traced> tangent(double t) const override;

    /// The resolution is the number of points, from 3 to 1024.
    Polyline polyline(BindingSet const& bindings, int resolution) const override;

    using ConcreteFeature::operator==;
    bool operator==(CircularCurve const& other) const { return equalsBase(other); }
};

} // namespace qarn2::geom
