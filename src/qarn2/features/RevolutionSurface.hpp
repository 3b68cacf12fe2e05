#pragma once

#include <qarn2/core/BRepSurface.hpp>
#include <qarn2/features/PlacedFeature.hpp>

namespace qarn2::geom {

/// The surface that a profile of (r, z) points sweeps about the z axis of its frame, from -angle/2 to
/// +angle/2, in radians from the xz plane. A profile that runs counter-clockwise round a region faces out of
/// it.
///
/// The canonical point is on the axis, half way up the profile; the canonical length is the profile's height.
/// Fewer than two points throw `InvalidGeometry`, so the default constructor always does.
class RevolutionSurface : public detail::PlacedFeature<RevolutionSurface, BRepSurface> {
public:
    QARN2_DECLARE_EXCEPTION(InvalidGeometry);

    RevolutionSurface() : RevolutionSurface(std::vector<Vector2_T<Traced>>()) {}

    /// A full turn, which is not equal to a surface that was given the angle 2π.
    explicit RevolutionSurface(std::vector<Vector2_T<Traced>> const& profile,
                               std::u16string const& name = {});
    RevolutionSurface(std::vector<Vector2_T<Traced>> const& profile, TracedValue<double> angle,
                      std::u16string const& name = {});

    Vector3_T<Traced> canonicalPoint() const override;
    std::u16string canonicalPointName() const override;
    std::u16string canonicalDirectionName() const override;
    TracedValue<double> canonicalLength() const override;
    std::u16string canonicalLengthName() const override;

    bool isSmooth() const override { return true; }

    /// A ring of vertices for each profile point, or one vertex for a point on the axis or beyond it, which
    /// keeps its distance from the axis. The seam of a full turn is not shared. Each face has the unit normal
    /// of its own plane. The resolution is the number of steps to a full turn, from 2 to 3600. The count is
    /// rounded up, which at some resolutions gives even a full turn one step more.
    ///
    /// Throws `InvalidGeometry` for two consecutive points on the axis, and for an angle that is not finite
    /// or has too many steps to count; `PolygonSet::UndefinedNormal` for two equal consecutive points.
    PolygonSet polygonSet(BindingSet const& bindings, int resolution) const override;

    using ConcreteFeature::operator==;
    bool operator==(RevolutionSurface const& other) const;

private:
    void scaleShape_(TracedValue<double> const& factor) override;

    std::vector<Vector2_T<Traced>> profile_;
    bool fullRevolution_ = false;
    TracedValue<double> angle_;
};

} // namespace qarn2::geom
