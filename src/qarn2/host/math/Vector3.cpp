/*
 * Defines the constants I, J and K once for each of the two coordinate kinds, matching the
 * explicit specialisations declared in the header.
 */
#include <qarn2/host/math/Vector3.hpp>

namespace math3d {

template <>
Vector3_T<Numeric> const Vector3_T<Numeric>::I{1, 0, 0};
template <>
Vector3_T<Numeric> const Vector3_T<Numeric>::J{0, 1, 0};
template <>
Vector3_T<Numeric> const Vector3_T<Numeric>::K{0, 0, 1};
template <>
Vector3_T<Traced> const Vector3_T<Traced>::I{1, 0, 0};
template <>
Vector3_T<Traced> const Vector3_T<Traced>::J{0, 1, 0};
template <>
Vector3_T<Traced> const Vector3_T<Traced>::K{0, 0, 1};

} // namespace math3d
