#pragma once

#include <qarn2/host/math/Transform3.hpp>

namespace qarn2::math {

/// The mass distribution of a body of unit density, of `Traced` or `Numeric` values. Every integral is taken
/// about the origin of the frame, not about the centroid.
template <class Tag>
class LumpedDistribution {
public:
    using Scalar = typename Tag::Scalar;
    using Vector = math3d::Vector3_T<Tag>;

    /// No body: everything is zero.
    LumpedDistribution() = default;

    /// The moments form.
    LumpedDistribution(Scalar measure, Vector const& firstMoments, Vector const& secondMoments,
                       Vector const& products);

    /// The inertia form: `diagonal` holds the moments of inertia, or with the flag false the second moments.
    LumpedDistribution(bool isInertia, Scalar measure, Vector const& firstMoments, Vector const& diagonal,
                       Vector const& products);

    /// The volume.
    Scalar const& measure() const { return measure_; }

    /// The integrals of x, y and z.
    Vector const& firstMoments() const { return firstMoments_; }
    void firstMoments(Vector const& moments) { firstMoments_ = moments; }

    /// The integrals of x², y² and z².
    Vector const& secondMoments() const { return secondMoments_; }

    /// The moments of inertia: the integrals of y² + z², z² + x² and x² + y².
    Vector const& inertia() const { return inertia_; }

    /// The integrals of yz, zx and xy. The inertia tensor holds their negatives.
    Vector const& products() const { return products_; }
    void products(Vector const& products) { products_ = products; }

    /// The distribution of the body after it has been moved.
    [[nodiscard]] LumpedDistribution transform(math3d::Transform3_T<Tag> const& motion) const;

    /// The distribution of the body after it has been scaled about the origin.
    [[nodiscard]] LumpedDistribution convertVolumeDistribution(Scalar const& factor) const;

    /// Traced only.
    template <class Other>
    bool isOperationallyEqual(LumpedDistribution<Other> const& other) const {
        zq_math::comp_trace::Comparer comparer;
        return measure_.isOperationallyEqual(other.measure_, comparer) &&
               firstMoments_.isOperationallyEqual(other.firstMoments_, comparer) &&
               secondMoments_.isOperationallyEqual(other.secondMoments_, comparer) &&
               products_.isOperationallyEqual(other.products_, comparer);
    }

private:
    friend LumpedDistribution<math3d::Traced> traceable(LumpedDistribution<math3d::Numeric> const&);

    Scalar measure_{};
    Vector firstMoments_;
    // Both are kept: recovering a slender rod's axial inertia from second moments that were themselves
    // derived from the inertia would lose most of its digits.
    Vector secondMoments_;
    Vector inertia_;
    Vector products_;
};

/// The same distribution, of traced constants.
LumpedDistribution<math3d::Traced> traceable(LumpedDistribution<math3d::Numeric> const& distribution);

extern template class LumpedDistribution<math3d::Numeric>;
extern template class LumpedDistribution<math3d::Traced>;

} // namespace qarn2::math
