#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/sections/Closed2DGeometry.hpp>
#include <qarn2/solids/SolidGeometry.hpp>

namespace qarn2::geom {

/// Any cross-section, swept from z = -length/2 to z = +length/2.
///
/// The extrusion holds a clone of its section and shares it with nothing. A section fills its caches inside
/// const operations, so one extrusion is not for concurrent use.
class Extrusion : public detail::ConcreteGeometry<Extrusion, SolidGeometry> {
public:
    /// The default regular polygon, with length 1.
    Extrusion();
    Extrusion(Closed2DGeometry const& section, TracedValue<double> const& length);
    Extrusion(Extrusion const& other) : Extrusion(*other.section_, other.length_) {}
    Extrusion& operator=(Extrusion const& other);

    Closed2DGeometry const& crossSection() const { return *section_; }
    void crossSection(Closed2DGeometry const& section) { section_ = section.cloneClosed2DGeometry(); }
    TracedValue<double> const& length() const { return length_; }
    void length(TracedValue<double> const& length) { length_ = length; }

    /// The features are named and ordered by the section.
    std::shared_ptr<BRep> brep() const override { return section_->symmetricallyExtrudedBrep(length_); }
    int graphicsResolution() const override { return section_->graphicsResolution(); }
    AlignedBoundingBox bBox() const override { return section_->symmetricallyExtrudedBBox(length_); }
    LumpedDistribution<Traced> volumeDistribution() const override;

    using ConcreteGeometry::operator==;
    bool operator==(Extrusion const& other) const;

private:
    std::shared_ptr<Closed2DGeometry> section_;
    TracedValue<double> length_;
};

} // namespace qarn2::geom
