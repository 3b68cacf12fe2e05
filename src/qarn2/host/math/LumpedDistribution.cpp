/*
 * Computes how the volume integrals of a body change when it is moved or scaled. Second moments
 * and moments of inertia describe the same tensor, yet both are carried through each operation, so
 * a change to one must be matched in the other. Moving first turns the tensor about the origin and
 * then adds the effect of the translation.
 */
#include <qarn2/host/math/LumpedDistribution.hpp>

namespace qarn2::math {
namespace {

/// (y + z, z + x, x + y)
template <class Vector>
Vector sumsOfOthers(Vector const& v) {
    // For (1, 2, 3) this adds (2, 3, 1) and (3, 1, 2), giving (5, 4, 3).
    return v.roll(-1) + v.roll(1);
}

/// The yz, zx and xy entries of a bᵀ + b aᵀ.
template <class Vector>
Vector mixedProducts(Vector const& a, Vector const& b) {
    return a.roll(-1) * b.roll(1) + b.roll(-1) * a.roll(1);
}

} // namespace

template <class Tag>
LumpedDistribution<Tag>::LumpedDistribution(Scalar measure, Vector const& firstMoments,
                                            Vector const& secondMoments, Vector const& products)
    : LumpedDistribution(false, std::move(measure), firstMoments, secondMoments, products) {}

// Whichever form is given is stored as it is and the other is derived. Inertia (5, 4, 3) has sums
// (7, 8, 9); less itself and halved, that is (1, 2, 3), the second moments.
template <class Tag>
LumpedDistribution<Tag>::LumpedDistribution(bool isInertia, Scalar measure, Vector const& firstMoments,
                                            Vector const& diagonal, Vector const& products)
    : measure_(std::move(measure)), firstMoments_(firstMoments),
      secondMoments_(isInertia ? (sumsOfOthers(diagonal) - diagonal) / 2.0 : diagonal),
      inertia_(isInertia ? diagonal : sumsOfOthers(diagonal)), products_(products) {}

template <class Tag>
LumpedDistribution<Tag> LumpedDistribution<Tag>::transform(math3d::Transform3_T<Tag> const& motion) const {
    LumpedDistribution moved;
    moved.measure_ = measure_;

    // A symmetric tensor is a sum of outer products of the axes, and turns as they do.
    Vector const axes[] = {motion.xformDir(Vector::I), motion.xformDir(Vector::J), motion.xformDirK()};
    // Product i belongs to the two axes other than i, hence `next` and `last`. Their cross term
    // raises the second moments and lowers the inertia by the same amount, because perpendicular
    // axes leave the trace unchanged.
    for (int i = 0; i < 3; ++i) {
        Vector const& axis = axes[i];
        Vector const& next = axes[(i + 1) % 3];
        Vector const& last = axes[(i + 2) % 3];
        Vector const fromProduct = next * last * (2.0 * products_.coord(i));
        moved.secondMoments_ += axis * axis * secondMoments_.coord(i) + fromProduct;
        moved.inertia_ += axis * axis * inertia_.coord(i) - fromProduct;
        moved.products_ += axis.roll(-1) * axis.roll(1) * secondMoments_.coord(i) +
                           mixedProducts(next, last) * products_.coord(i);
    }

    // The parallel-axis theorem: the tensor gains t hᵀ + h tᵀ, where h is the first moments half way.
    Vector const& t = motion.translation();
    Vector const turned = motion.xformDir(firstMoments_);
    // Halving the t tᵀ part lets the symmetric sum count it once. With measure 2, no first moments
    // and t = (3, 0, 0), this is (3, 0, 0) and the gain in x² is 18, which is 2·3².
    Vector const halfWay = turned + t * (0.5 * measure_);
    Vector const gain = 2.0 * t * halfWay;
    moved.firstMoments_ = turned + t * measure_;
    moved.secondMoments_ += gain;
    moved.inertia_ += sumsOfOthers(gain);
    moved.products_ += mixedProducts(t, halfWay);
    return moved;
}

// Volume grows with the cube of the factor, and each coordinate in an integrand adds a power. A
// factor of 2 multiplies by 8, 16 and 32.
template <class Tag>
LumpedDistribution<Tag> LumpedDistribution<Tag>::convertVolumeDistribution(Scalar const& factor) const {
    Scalar const cube = factor * factor * factor;
    Scalar const fourth = cube * factor;
    Scalar const fifth = fourth * factor;
    LumpedDistribution scaled = *this;
    scaled.measure_ *= cube;
    scaled.firstMoments_ *= fourth;
    scaled.secondMoments_ *= fifth;
    scaled.inertia_ *= fifth;
    scaled.products_ *= fifth;
    return scaled;
}

LumpedDistribution<math3d::Traced> traceable(LumpedDistribution<math3d::Numeric> const& distribution) {
    LumpedDistribution<math3d::Traced> traced(distribution.measure(), traceable(distribution.firstMoments()),
                                              traceable(distribution.secondMoments()),
                                              traceable(distribution.products()));
    // The constructor has derived the inertia from the second moments; the stored one replaces it
    // to keep its digits.
    traced.inertia_ = traceable(distribution.inertia());
    return traced;
}

template class LumpedDistribution<math3d::Numeric>;
template class LumpedDistribution<math3d::Traced>;

} // namespace qarn2::math
