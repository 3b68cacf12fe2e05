#pragma once

#include <qarn2/sections/ConcreteSection.hpp>

namespace qarn2::geom {

/// A disk about the origin. Every property is an expression in the radius.
class Circle : public detail::ConcreteSection<Circle> {
public:
    Circle() = default;
    explicit Circle(TracedValue<double> const& radius) : radius_(radius) {}
    Circle(TracedValue<double> const& radius, Transform3_T<Traced> const& localToRef)
        : ConcreteSection(localToRef), radius_(radius) {}

    TracedValue<double> const& radius() const { return radius_; }
    void radius(TracedValue<double> const& value) { setDimension(radius_, value); }

    int graphicsResolution() const override { return 64; }

    LumpedDistribution2 areaDistribution() const override;
    GeometricProperties geometricProperties() const override;

    /// The disk and its rim.
    std::shared_ptr<BRep> brep_() const override;
    AlignedBoundingBox bBox_() const override;

    /// Surfaces: top disk, bottom disk, side. Curves: top rim, bottom rim.
    std::shared_ptr<BRep> symmetricallyExtrudedBrep(TracedValue<double> const& length) const override;

    using ConcreteSection::operator==;
    bool operator==(Circle const& other) const { return radius_.isOperationallyEqual(other.radius_); }

private:
    TracedValue<double> radius_ = 1.0;
};

} // namespace qarn2::geom
