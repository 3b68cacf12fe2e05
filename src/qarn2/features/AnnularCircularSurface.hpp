#pragma once

#include <qarn2/core/BRepSurface.hpp>
#include <qarn2/features/CircularFeature.hpp>

namespace qarn2::geom {

/// A flat ring about the origin of its frame, in the xy plane, facing +z. The radius is the outer one, and
/// the thickness is measured inward from it.
class AnnularCircularSurface : public detail::CircularFeature<AnnularCircularSurface, BRepSurface> {
public:
    AnnularCircularSurface() : AnnularCircularSurface(1.0, 0.1) {}
    AnnularCircularSurface(TracedValue<double> radius, TracedValue<double> thickness,
                           std::u16string const& name = {});

    std::u16string canonicalPointName() const override;
    std::u16string canonicalDirectionName() const override;

    bool isSmooth() const override { return true; }

    /// One face, a keyhole: round the outer circle, in along +x, back round the inner circle and out again.
    /// The resolution is the number of points on each circle, from 3 to 1024.
    PolygonSet polygonSet(BindingSet const& bindings, int resolution) const override;

    using ConcreteFeature::operator==;
    bool operator==(AnnularCircularSurface const& other) const;

private:
    void scaleShape_(TracedValue<double> const& factor) override;

    TracedValue<double> thickness_;
};

} // namespace qarn2::geom
