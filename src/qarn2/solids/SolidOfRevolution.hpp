#pragma once

#include <qarn2/solids/SolidGeometry.hpp>

namespace qarn2::geom {

/// The base of the solids that a closed profile of (r, z) points sweeps about the z axis. The sweep runs from
/// -angle/2, the back, to +angle/2, the front, in radians from +x.
///
/// The profile should run counter-clockwise, with r to the right and z upward. It is used as it comes: one
/// that runs clockwise gives a B-rep that is inside out, and negates every integral.
class SolidOfRevolution : public SolidGeometry {
public:
    /// Sweeps 2π, although `isFullRevolution` is false.
    SolidOfRevolution() = default;
    explicit SolidOfRevolution(TracedValue<double> angle) : angle_(std::move(angle)) {}

    bool isFullRevolution() const { return fullRevolution_; }
    /// Setting the flag also sets the angle to 2π; clearing it leaves the angle alone.
    void isFullRevolution(bool full);
    TracedValue<double> angle() const { return angle_; }
    /// Also clears `isFullRevolution`.
    void angle(TracedValue<double> angle);

    /// What `brep` hands to `getCrossSection_`.
    int crossSectionResolution() const { return crossSectionResolution_; }
    void crossSectionResolution(int resolution) { crossSectionResolution_ = resolution; }

    /// A profile point with a smaller r is on the axis.
    double tolerance() const { return 10 * zqf_get_eps(); }

    /// A side surface for each run of the profile that is off the axis and nowhere bends by more than 5°, and
    /// a side curve through the run's first point, unless the last run starts on the axis. Their numbers skip
    /// one wherever the profile has run along the axis. Less than a full turn adds the front and the back
    /// cap, each with a point and an edge for every profile point. Callers rely on this order.
    ///
    /// The B-rep holds constants, so a profile or an angle with a parameter throws `UnboundParameter`. An
    /// angle that is not finite, or has too many steps to count, throws `RevolutionSurface::InvalidGeometry`.
    std::shared_ptr<BRep> brep() const override;
    /// The number of steps to a full turn.
    int graphicsResolution() const override { return stepsPerTurn; }

    /// The exact distribution, as expressions in the angle and in the profile at this resolution.
    LumpedDistribution<Traced> analyticalVoldist(int resolution) const;

    bool operator==(Geometry const& other) const override;
    bool operator==(SolidOfRevolution const& other) const;

    /// Fills an empty list with the profile's points in order, each once.
    virtual void getCrossSection_(int resolution, std::vector<Vector2_T<Traced>>& profile) const = 0;
    virtual bool isCrossSectionSmooth_() const { return false; }

private:
    static constexpr int stepsPerTurn = 180;
    static constexpr double fullTurn = 2 * zqf_get_pi();

    bool fullRevolution_ = false;
    TracedValue<double> angle_ = fullTurn;
    int crossSectionResolution_ = 0;
};

} // namespace qarn2::geom
