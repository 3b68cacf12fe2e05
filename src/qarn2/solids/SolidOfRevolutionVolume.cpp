#include <qarn2/solids/SolidOfRevolution.hpp>

// Green's theorem in the (r, z) plane turns each integral over the solid into a factor for the sweep times
// the integral of a monomial by dz round the profile.

namespace qarn2::geom {
namespace {

using Value = TracedValue<double>;

/// A straight segment of the profile from P to Q. Each function gives the mean of a monomial along it, times
/// the number that its name begins with, if any.
struct Segment {
    Segment(Vector2_T<Traced> const& p, Vector2_T<Traced> const& q)
        : rP(p.coord(0)), zP(p.coord(1)), rQ(q.coord(0)), zQ(q.coord(1)) {}

    Value threeR2() const { return rQ2 + rP2 + rQ * rP; }
    Value fourR3() const { return rQ3 + rQ2 * rP + rQ * rP2 + rP3; }
    Value fiveR4() const { return rQ3 * rQ + rQ3 * rP + rQ2 * rP2 + rQ * rP3 + rP3 * rP; }

    Value twelveR2Z() const { return (rP + rQ) * (rP + rQ) * (zQ + zP) + 2.0 * rQ2 * zQ + 2.0 * rP2 * zP; }

    Value r2Z2() const {
        return dr2 * (dz * dz) / 5.0 + dr2 * zQ * zP + c * c / 3.0 + dr * c * (zQ + zP) / 2.0 +
               zQ * zP * rQ * rP;
    }

    /// This one is the integral by dz and not the mean.
    Value integralOfR3Z() const {
        Value const dr3 = dr2 * dr;
        Value const ends =
            -rQ3 * (zP * zP) + rP3 * (zQ * zQ) + 3.0 * rQ2 * rP * zQ * zP - 3.0 * rP2 * rQ * zQ * zP;
        return dr3 * (dz * dz) / 5.0 + dr3 * zQ * zP + 3.0 * dr2 * c * (zQ + zP) / 4.0 + dr * (c * c) +
               ends / 2.0;
    }

    Value rP, zP, rQ, zQ;
    Value rP2 = rP * rP, rP3 = rP2 * rP;
    Value rQ2 = rQ * rQ, rQ3 = rQ2 * rQ;
    Value dr = rQ - rP, dr2 = dr * dr;
    Value dz = zQ - zP;
    Value c = rP * zQ - rQ * zP;
};

} // namespace

LumpedDistribution<Traced> SolidOfRevolution::analyticalVoldist(int resolution) const {
    std::vector<Vector2_T<Traced>> profile;
    getCrossSection_(resolution, profile);
    Value const sine = sin(angle_);
    Value const halfSine = sin(angle_ / 2.0);

    Value volume, x, z, xx, yy, zz, zx;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        Segment const segment(profile[i], profile[(i + 1) % profile.size()]);
        Value const fiveR4 = segment.fiveR4();
        volume += angle_ / 6.0 * segment.dz * segment.threeR2();
        z += angle_ / 24.0 * segment.dz * segment.twelveR2Z();
        xx += (angle_ + sine) / 40.0 * segment.dz * fiveR4;
        yy += (angle_ - sine) / 40.0 * segment.dz * fiveR4;
        zz += 0.5 * angle_ * segment.dz * segment.r2Z2();
        if (!fullRevolution_) {
            x += halfSine / 6.0 * segment.dz * segment.fourR3();
            zx += 2.0 / 3 * halfSine * segment.integralOfR3Z();
        }
    }
    // The solid is symmetric about the xz plane, so whatever is odd in y vanishes.
    return {volume, {x, 0.0, z}, {xx, yy, zz}, {0.0, zx, 0.0}};
}

} // namespace qarn2::geom
