#include <qarn2/core/featureNames.hpp>
#include <qarn2/features/RevolutionSurface.hpp>
#include <qarn2/features/tessellation.hpp>

namespace qarn2::geom {
namespace {

using ProfilePoint = Vector2_T<Numeric>;

bool isOnAxis(ProfilePoint const& point) {
    return point.coord(0) < 10 * zqf_get_eps();
}

/// The lowest and the highest z.
std::pair<TracedValue<double>, TracedValue<double>>
heightRange(std::vector<Vector2_T<Traced>> const& profile) {
    TracedValue<double> lowest = profile.front().coord(1);
    TracedValue<double> highest = lowest;
    for (std::size_t k = 1; k < profile.size(); ++k) {
        lowest = min(profile[k].coord(1), lowest);
        highest = max(profile[k].coord(1), highest);
    }
    return {lowest, highest};
}

/// Sweeps a profile in equal angular steps.
class Sweep {
public:
    Sweep(double angle, int resolution)
        : angle_(angle), steps_(std::max(detail::numAngularSteps(resolution, angle), 0)),
          chordDistance_(steps_ > 0 ? zqf_cos(angle_ / steps_ / 2) : 1) {}

    PolygonSet revolve(std::vector<ProfilePoint> const& profile) const {
        PolygonSet set;
        Ring previous = addRing(set, profile.front());
        for (std::size_t k = 1; k < profile.size(); ++k) {
            Ring const next = addRing(set, profile[k]);
            addBand(set, previous, next, profile[k - 1], profile[k]);
            previous = next;
        }
        return set;
    }

private:
    struct Ring {
        std::size_t first;
        bool isApex;
    };

    /// Counted from the middle, so that an even number of steps meets the angle 0 exactly.
    double angleAfter(int step) const {
        double const size = angle_ / steps_;
        return (step - steps_ / 2) * size - (steps_ % 2 == 0 ? 0 : size / 2);
    }

    Ring addRing(PolygonSet& set, ProfilePoint const& point) const {
        Ring const ring{set.numVertices(), isOnAxis(point)};
        for (int step = 0; step <= (ring.isApex ? 0 : steps_); ++step) {
            double const angle = step == 0 ? -angle_ / 2 : angleAfter(step);
            set.addVertex({point.coord(0) * zqf_cos(angle), point.coord(0) * zqf_sin(angle), point.coord(1)});
        }
        return ring;
    }

    void addBand(PolygonSet& set, Ring const& from, Ring const& to, ProfilePoint const& start,
                 ProfilePoint const& end) const {
        if (from.isApex && to.isApex)
            throw RevolutionSurface::InvalidGeometry();
        ProfilePoint const segment = end - start;
        for (int step = 0; step < steps_; ++step) {
            std::size_t const a = from.first + step;
            std::size_t const b = to.first + step;
            PolygonSet::Face const face = from.isApex ? PolygonSet::Face{b, from.first, b + 1}
                                          : to.isApex ? PolygonSet::Face{to.first, a, a + 1}
                                                      : PolygonSet::Face{b, a, a + 1, b + 1};
            // The normal of the face's own plane, and not the surface's: integrals read it. The plane holds a
            // chord of each ring, or a chord and the apex, which need not lie on the axis. Either way its
            // normal lies in the half-plane through the middle of the step, across the line there from the
            // middle of one chord to the middle of the other, or to the apex.
            double const middle = 0.5 * (angleAfter(step) + angleAfter(step + 1));
            double const rise = segment.coord(1);
            double const outward = from.isApex ? chordDistance_ * end.coord(0) - reach(set, from, middle)
                                   : to.isApex ? reach(set, to, middle) - chordDistance_ * start.coord(0)
                                               : segment.coord(0) * chordDistance_;
            Vector3_T<Numeric> normal(zqf_cos(middle) * rise, zqf_sin(middle) * rise, -outward);
            if (normal == Vector3_T<Numeric>()) {
                // Rounding has lost the tilt of a face with an apex on a chord. Without area, it takes the
                // surface's normal.
                auto const corner = [&](int k) { return set.vertex(face[k]) - set.vertex(face[0]); };
                normal = corner(1).cross(corner(2));
                if (normal == Vector3_T<Numeric>())
                    normal = {0, 0, -segment.coord(0)};
            }
            set.addFace(face, normal);
        }
    }

    /// How far an apex lies from the axis towards the given angle.
    static double reach(PolygonSet const& set, Ring const& apex, double angle) {
        auto const& vertex = set.vertex(apex.first);
        return vertex.coord(0) * zqf_cos(angle) + vertex.coord(1) * zqf_sin(angle);
    }

    double angle_;
    int steps_;
    double chordDistance_; ///< from the axis to the middle of a chord of a ring, as a fraction of its radius
};

} // namespace

RevolutionSurface::RevolutionSurface(std::vector<Vector2_T<Traced>> const& profile,
                                     std::u16string const& name)
    : RevolutionSurface(profile, 2 * zqf_get_pi(), name) {
    fullRevolution_ = true;
}

RevolutionSurface::RevolutionSurface(std::vector<Vector2_T<Traced>> const& profile, TracedValue<double> angle,
                                     std::u16string const& name)
    : PlacedFeature(name), profile_(profile), angle_(std::move(angle)) {
    if (profile.size() < 2)
        throw InvalidGeometry();
}

Vector3_T<Traced> RevolutionSurface::canonicalPoint() const {
    auto const [lowest, highest] = heightRange(profile_);
    return placement().xformPoint({0.0, 0.0, 0.5 * (lowest + highest)});
}

TracedValue<double> RevolutionSurface::canonicalLength() const {
    auto const [lowest, highest] = heightRange(profile_);
    return highest - lowest;
}

std::u16string RevolutionSurface::canonicalPointName() const {
    return detail::messageString(qv::geometry::surface::revolution::PointName);
}

std::u16string RevolutionSurface::canonicalDirectionName() const {
    return detail::messageString(qv::geometry::surface::revolution::DirectionName);
}

std::u16string RevolutionSurface::canonicalLengthName() const {
    return detail::messageString(qv::geometry::surface::revolution::LengthName);
}

PolygonSet RevolutionSurface::polygonSet(BindingSet const& bindings, int resolution) const {
    detail::checkResolution<BRepSurface>(resolution, 2, 3600);
    Sweep const sweep(angle_.evaluate(bindings), resolution);
    return placed(sweep.revolve(numericize(profile_, bindings)), bindings);
}

void RevolutionSurface::scaleShape_(TracedValue<double> const& factor) {
    for (auto& point : profile_)
        point *= factor;
}

bool RevolutionSurface::operator==(RevolutionSurface const& other) const {
    return equalsBase(other) && isOperationallyEqual(profile_, other.profile_) &&
           fullRevolution_ == other.fullRevolution_ && angle_.isOperationallyEqual(other.angle_);
}

} // namespace qarn2::geom
