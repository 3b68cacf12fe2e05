#pragma once

/// The host's types in which the library's interface is written.

#include <qarn2/host/math/LumpedDistribution.hpp>
#include <qarn2/host/runtime/Exception.hpp>
#include <qarn2/host/runtime/numericFunctions.hpp>

namespace qarn2::geom {

using math::LumpedDistribution;
using math3d::Quaternion_T;
using math3d::Transform3_T;
using math3d::Vector2_T;
using math3d::Vector3_T;
using zq_math::comp_trace::BindingSet;
using zq_math::comp_trace::Numeric;
using zq_math::comp_trace::Traced;
using zq_math::comp_trace::TracedValue;

} // namespace qarn2::geom
