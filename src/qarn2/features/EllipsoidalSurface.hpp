#pragma once

#include <qarn2/core/BRepSurface.hpp>
#include <qarn2/features/PlacedFeature.hpp>

namespace qarn2::geom {

/// An ellipsoid about the origin of its frame, with semi-axes along x, y and z. It has no canonical
/// direction.
class EllipsoidalSurface : public detail::PlacedFeature<EllipsoidalSurface, BRepSurface> {
public:
    EllipsoidalSurface() : EllipsoidalSurface(1.0) {}

    /// A sphere.
    explicit EllipsoidalSurface(TracedValue<double> radius, std::u16string const& name = {});
    explicit EllipsoidalSurface(Vector3_T<Traced> const& radii, std::u16string const& name = {});

    std::u16string canonicalPointName() const override;
    Vector3_T<Traced> canonicalDirection() const override { return {}; }
    std::u16string canonicalDirectionName() const override { return {}; }

    bool isSmooth() const override { return true; }

    /// An icosahedron whose triangles are cut in four `level` times, from 0 to 5, stretched by the semi-axes.
    /// Semi-axes that leave a triangle without area throw `PolygonSet::UndefinedNormal`.
    PolygonSet polygonSet(BindingSet const& bindings, int level) const override;

    using ConcreteFeature::operator==;
    bool operator==(EllipsoidalSurface const& other) const;

private:
    void scaleShape_(TracedValue<double> const& factor) override { radii_ *= factor; }

    Vector3_T<Traced> radii_;
};

} // namespace qarn2::geom
