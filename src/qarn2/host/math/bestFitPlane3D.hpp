#pragma once

#include <qarn2/host/math/Vector3.hpp>

#include <vector>

namespace qarn2::math {

/// Fits a plane by least squares: writes the points' mean, and a unit normal whose sign is arbitrary.
///
/// The answer does not depend on the points' size, slenderness or position. It is false, and the outputs
/// mean nothing, for fewer than three points, for a coordinate that is not finite, and for points that
/// coincide or are collinear within the rounding of their coordinates.
bool bestFitPlane3D(std::vector<math3d::Vector3_T<math3d::Numeric>> const& points,
                    math3d::Vector3_T<math3d::Numeric>& point, math3d::Vector3_T<math3d::Numeric>& normal);

/// The same fit as an expression: under any binding it evaluates to the fit of the evaluated points.
zq_math::comp_trace::TracedValue<bool>
bestFitPlane3D(std::vector<math3d::Vector3_T<math3d::Traced>> const& points,
               math3d::Vector3_T<math3d::Traced>& point, math3d::Vector3_T<math3d::Traced>& normal);

} // namespace qarn2::math
