#pragma once

#include <qarn2/sections/ConcreteSection.hpp>

namespace qarn2::geom {

/// A regular polygon about the origin, whose corners lie at the radius, counter-clockwise from +x.
/// A number of sides outside 3 to 64 throws `InvalidNumberOfSides`, and changes nothing.
class RegularPolygon : public detail::ConcreteSection<RegularPolygon> {
public:
    QARN2_DECLARE_EXCEPTION(InvalidNumberOfSides);

    RegularPolygon() = default;
    RegularPolygon(unsigned long numSides, TracedValue<double> const& radius);

    unsigned long numSides() const { return numSides_; }
    void numSides(unsigned long value);

    TracedValue<double> const& radius() const { return radius_; }
    void radius(TracedValue<double> const& value) { setDimension(radius_, value); }

    /// An expression in the radius.
    LumpedDistribution2 areaDistribution() const override;

    /// The host solves for the torsion, so the radius must depend on no parameter.
    GeometricProperties geometricProperties() const override;

    std::shared_ptr<BRep> brep_() const override;
    AlignedBoundingBox bBox_() const override;
    std::shared_ptr<BRep> symmetricallyExtrudedBrep(TracedValue<double> const& length) const override;

    using ConcreteSection::operator==;
    bool operator==(RegularPolygon const& other) const;

private:
    Loop vertices() const;

    unsigned long numSides_ = 4;
    TracedValue<double> radius_ = 1.0;
};

} // namespace qarn2::geom
