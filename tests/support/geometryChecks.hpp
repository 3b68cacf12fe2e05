#pragma once

/// Comparisons of the library's values within a tolerance, for `EXPECT_TRUE`.

#include <qarn2/core/BRep.hpp>

#include <gtest/gtest.h>

namespace qarn2::test {

using geom::BindingSet;
using Vec3 = geom::Vector3_T<geom::Numeric>;

testing::AssertionResult isNear(Vec3 const& actual, Vec3 const& expected, double tolerance = 1e-12);
testing::AssertionResult isNear(geom::Vector3_T<geom::Traced> const& actual, Vec3 const& expected,
                                BindingSet const& bindings = {}, double tolerance = 1e-12);

/// Compares every integral. The tolerance is relative to the size that the expected volume and second
/// moments give to an integral of that order.
testing::AssertionResult isNear(geom::LumpedDistribution<geom::Traced> const& actual,
                                geom::LumpedDistribution<geom::Traced> const& expected,
                                BindingSet const& bindings = {}, double tolerance = 1e-12);

/// Whether every face runs counter-clockwise about its unit normal, which may lean by `tolerance` radians.
testing::AssertionResult windsAboutNormals(geom::PolygonSet const& set, double tolerance = 1e-9);

/// The volume that the faces enclose, by the divergence theorem from their corners alone: it reads no normal.
double enclosedVolume(geom::PolygonSet const& set);

/// All surfaces of a B-rep in one set.
geom::PolygonSet polygonsOf(geom::BRep const& brep, int resolution, BindingSet const& bindings = {});

/// A rigid motion that keeps no axis and no point in place.
geom::Transform3_T<geom::Traced> generalMotion();

} // namespace qarn2::test
