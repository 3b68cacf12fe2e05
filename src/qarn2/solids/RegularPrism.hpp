#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/solids/ExtrusionI.hpp>

namespace qarn2::geom {

/// The prism of a regular polygon about the z axis, with its first vertex on +x. The radius is measured to
/// the vertices. Fewer than 3 or more than 64 sides throw `InvalidNumberSides` and change nothing.
class RegularPrism : public detail::ConcreteGeometry<RegularPrism, ExtrusionI> {
public:
    QARN2_DECLARE_EXCEPTION(InvalidNumberSides);

    RegularPrism() = default;
    RegularPrism(unsigned long numSides, TracedValue<double> radius, TracedValue<double> length);

    unsigned long numSides() const { return numSides_; }
    void numSides(unsigned long count);
    TracedValue<double> radius() const { return radius_; }
    void radius(TracedValue<double> radius) { radius_ = std::move(radius); }

    LumpedDistribution<Traced> volumeDistribution() const override;

    using ConcreteGeometry::operator==;
    bool operator==(RegularPrism const& other) const;

    void getCrossSection_(std::vector<Vector2_T<Traced>>& outer,
                          std::vector<std::vector<Vector2_T<Traced>>>& holes) const override;

private:
    unsigned long numSides_ = 4;
    TracedValue<double> radius_ = 1.0;
};

} // namespace qarn2::geom
