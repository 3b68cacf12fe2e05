/*
 * Finds the quaternion that turns one pair of signed axes into another, by way of a right-handed
 * frame built on each pair.
 */
#include <qarn2/host/math/Quaternion.hpp>

#include <Eigen/Geometry>

namespace math3d::detail {
namespace {

Eigen::Matrix3d frame(DirectedAxis first, DirectedAxis second) {
    auto const direction = [](DirectedAxis axis) -> Eigen::Vector3d {
        auto const code = static_cast<unsigned>(axis);
        if (code > static_cast<unsigned>(DirectedAxis::MinusZ))
            throw qarn2::HostError("Unknown directed axis");
        // Code 3, `MinusY`, gives axis 3 / 2 = 1 and, being odd, the sign -1.
        return Eigen::Vector3d::Unit(code / 2) * (code % 2 == 0 ? 1 : -1);
    };
    Eigen::Vector3d const a = direction(first);
    Eigen::Vector3d const b = direction(second);
    // Exact, as the entries are 0 or ±1.
    if (a.dot(b) != 0)
        throw qarn2::HostError("A rotation needs two perpendicular directed axes");
    Eigen::Matrix3d axes;
    axes << a, b, a.cross(b);
    return axes;
}

} // namespace

std::array<double, 4> quaternionBetween(DirectedAxis from1, DirectedAxis to1, DirectedAxis from2,
                                        DirectedAxis to2) {
    // The transpose inverts an orthonormal frame.
    Eigen::Quaterniond const q(Eigen::Matrix3d(frame(to1, to2) * frame(from1, from2).transpose()));
    return {q.w(), q.x(), q.y(), q.z()};
}

} // namespace math3d::detail
