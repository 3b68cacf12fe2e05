#pragma once

#include <qarn2/core/BRepSurface.hpp>
#include <qarn2/features/CircularFeature.hpp>

namespace qarn2::geom {

/// A disk about the origin of its frame, in the xy plane, facing +z.
class CircularSurface : public detail::CircularFeature<CircularSurface, BRepSurface> {
public:
    CircularSurface() : CircularSurface(1.0) {}
    explicit CircularSurface(TracedValue<double> radius, std::u16string const& name = {});

    std::u16string canonicalPointName() const override;
    std::u16string canonicalDirectionName() const override;

    bool isSmooth() const override { return true; }

    /// One face. The resolution is the number of its vertices, from 3 to 1024.
    PolygonSet polygonSet(BindingSet const& bindings, int resolution) const override;

    using ConcreteFeature::operator==;
    bool operator==(CircularSurface const& other) const { return equalsBase(other); }
};

} // namespace qarn2::geom
