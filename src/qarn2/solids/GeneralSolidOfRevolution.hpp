#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/solids/SolidOfRevolution.hpp>

namespace qarn2::geom {

/// The solid that a polygon of (r, z) points sweeps about the z axis.
///
/// A profile of fewer than three points, or with a point that is the same expression as the next, throws
/// `InvalidCrossSection` and changes nothing. The first point follows the last. Nothing else is checked.
class GeneralSolidOfRevolution
    : public detail::ConcreteGeometry<GeneralSolidOfRevolution, SolidOfRevolution> {
public:
    QARN2_DECLARE_EXCEPTION(InvalidCrossSection);

    /// A cylinder of radius 1, from z = -1 to z = 1.
    GeneralSolidOfRevolution() : profile_{{1.0, 1.0}, {0.0, 1.0}, {0.0, -1.0}, {1.0, -1.0}} {}
    explicit GeneralSolidOfRevolution(std::vector<Vector2_T<Traced>> const& profile);
    GeneralSolidOfRevolution(std::vector<Vector2_T<Traced>> const& profile, double angle);

    std::vector<Vector2_T<Traced>> const& crossSection() const { return profile_; }
    void crossSection(std::vector<Vector2_T<Traced>> const& profile);

    /// The convex hull of the profile, which must depend on no parameter. Appends r and z of each vertex to
    /// the chains: the first runs down the side nearer the axis, the second up the outer side. The radius
    /// becomes the length of (largest r, largest z), with neither taken to be less than 0.
    void crossSectionConvexHull(std::vector<TracedValue<double>>& firstChain,
                                std::vector<TracedValue<double>>& secondChain,
                                TracedValue<double>& radius) const;

    /// Tight, whatever the angle.
    AlignedBoundingBox bBox() const override;
    LumpedDistribution<Traced> volumeDistribution() const override { return analyticalVoldist(0); }

    using ConcreteGeometry::operator==;
    bool operator==(GeneralSolidOfRevolution const& other) const;

    void getCrossSection_(int, std::vector<Vector2_T<Traced>>& profile) const override { profile = profile_; }

private:
    std::vector<Vector2_T<Traced>> profile_;
};

} // namespace qarn2::geom
