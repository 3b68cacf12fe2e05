#pragma once

/// What the host computes for a section's oriented loops. Each kind of answer has a process-wide cache, keyed
/// by the exact coordinates. No lock is held while the host works, and a failure is not remembered.

#include <qarn2/sections/Closed2DGeometry.hpp>
#include <qarn2/sections/loops.hpp>

namespace qarn2::geom::detail {

/// Unless it is 0, `n` is passed on to the host. It is not part of the key.
Closed2DGeometry::GeometricProperties cachedSectionalProperties(std::vector<NumericLoop> const& loops,
                                                                std::size_t n);

/// The triangles, and whether the section is valid. Throws `PolygonSet::BadIndex` if a triangle names a
/// vertex that the host did not return.
std::pair<PolygonSet, bool> cachedCrossSectionTriangulation(std::vector<NumericLoop> const& loops);

} // namespace qarn2::geom::detail
