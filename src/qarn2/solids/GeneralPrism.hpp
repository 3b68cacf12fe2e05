#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/sections/GeneralPolygon.hpp>
#include <qarn2/solids/ExtrusionI.hpp>

namespace qarn2::geom {

/// The prism of any polygon, which may have holes. The polygon's placement is ignored. The polygon fills its
/// caches inside const operations, so one prism is not for concurrent use.
class GeneralPrism : public detail::ConcreteGeometry<GeneralPrism, ExtrusionI> {
public:
    QARN2_DECLARE_EXCEPTION(InvalidCrossSection);

    /// The default general polygon, with length 1.
    GeneralPrism() = default;
    GeneralPrism(std::vector<Vector2_T<Traced>> const& outer, TracedValue<double> length);
    GeneralPrism(GeneralPolygon const& polygon, TracedValue<double> length);

    /// The outer loop, counter-clockwise.
    std::vector<Vector2_T<Traced>> const& crossSection() const { return polygon_.outerBoundary; }
    /// Keeps the holes. A loop that the polygon refuses throws `InvalidCrossSection` and changes nothing.
    void crossSection(std::vector<Vector2_T<Traced>> const& outer);

    GeneralPolygon const& crossSectionGeometry() const { return polygon_; }
    void crossSectionGeometry(GeneralPolygon const& polygon) { polygon_ = polygon; }

    /// With holes, the features have the names and the order of an `Extrusion` of the polygon.
    std::shared_ptr<BRep> brep() const override;
    /// Without holes the B-rep is integrated, so the length must depend on no parameter.
    LumpedDistribution<Traced> volumeDistribution() const override;

    using ConcreteGeometry::operator==;
    bool operator==(GeneralPrism const& other) const;

    void getCrossSection_(std::vector<Vector2_T<Traced>>& outer,
                          std::vector<std::vector<Vector2_T<Traced>>>& holes) const override;

private:
    GeneralPolygon polygon_;
};

} // namespace qarn2::geom
