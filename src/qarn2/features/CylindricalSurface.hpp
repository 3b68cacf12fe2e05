#pragma once

#include <qarn2/core/BRepSurface.hpp>
#include <qarn2/features/PlacedFeature.hpp>

namespace qarn2::geom {

/// An open tube about the z axis of its frame, centred on the origin. Its canonical length is its length.
class CylindricalSurface : public detail::PlacedFeature<CylindricalSurface, BRepSurface> {
public:
    /// Whether the tube is the outside of a solid or the wall of a hole.
    enum OutwardNormalDir : std::int32_t { AwayFromAxis, TowardAxis };

    CylindricalSurface() = default;
    CylindricalSurface(TracedValue<double> radius, TracedValue<double> length,
                       std::u16string const& name = {});

    OutwardNormalDir outwardNormalDir() const { return normalDir_; }
    void outwardNormalDir(OutwardNormalDir direction) { normalDir_ = direction; }

    std::u16string canonicalPointName() const override;
    std::u16string canonicalDirectionName() const override;
    TracedValue<double> canonicalLength() const override { return length_; }
    std::u16string canonicalLengthName() const override;

    bool isSmooth() const override { return true; }

    /// The resolution is the number of quadrilaterals, from 3 to 1024. Even vertices are at the top.
    /// A radius of 0 throws `PolygonSet::UndefinedNormal`.
    PolygonSet polygonSet(BindingSet const& bindings, int resolution) const override;

    using ConcreteFeature::operator==;
    bool operator==(CylindricalSurface const& other) const;

private:
    void scaleShape_(TracedValue<double> const& factor) override;

    TracedValue<double> radius_ = 1.0;
    TracedValue<double> length_ = 1.0;
    OutwardNormalDir normalDir_ = AwayFromAxis;
};

} // namespace qarn2::geom
