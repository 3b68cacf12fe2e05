#pragma once

#include <qarn2/sections/ConcreteSection.hpp>

namespace qarn2::geom {

/// Any polygon, with any number of holes. A loop may be given in either direction. It is evaluated when it is
/// set, so it must depend on no parameter.
///
/// A loop of fewer than three corners, or with a corner that equals the next (the last one the first), throws
/// `InvalidIndividualBoundary`. Nothing else is checked here: `geometricProperties().isValid` tells whether
/// the loops cross, and whether the holes lie inside.
class GeneralPolygon : public detail::ConcreteSection<GeneralPolygon> {
public:
    QARN2_DECLARE_EXCEPTION(InvalidIndividualBoundary);

    /// The square with its corners on the axes, at distance 1.
    GeneralPolygon() = default;
    explicit GeneralPolygon(Loop const& outer);
    GeneralPolygon(Loop const& outer, std::vector<Loop> const& holes);

    /// The outer loop, which must be there, and then the holes.
    explicit GeneralPolygon(std::vector<Loop> const& loops);

    /// If these throw, they change nothing.
    void setOuterBoundary(Loop const& outer);
    void addInnerBoundary(Loop const& hole);

    /// If this throws, the holes are those that come before the refused one.
    void setInnerBoundaries(std::vector<Loop> const& holes);
    void resetInnerBoundaries();

    /// Unlike the distribution and the properties, this does not call the host.
    TracedValue<double> area() const override;
    LumpedDistribution2 areaDistribution() const override;
    GeometricProperties geometricProperties() const override;

    std::shared_ptr<BRep> brep_() const override;
    AlignedBoundingBox bBox_() const override;
    std::shared_ptr<BRep> symmetricallyExtrudedBrep(TracedValue<double> const& length) const override;

    /// The loops must start at the same corners, and the holes come in the same order.
    using ConcreteSection::operator==;
    bool operator==(GeneralPolygon const& other) const;

    /// Constants: the outer loop counter-clockwise, the holes clockwise. Change them only through the
    /// setters.
    Loop outerBoundary{{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}};
    std::vector<Loop> innerBoundaries;
};

} // namespace qarn2::geom
