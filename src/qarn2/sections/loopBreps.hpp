#pragma once

/// The B-reps of a polygonal section, in the order and with the names that `Closed2DGeometry` describes.
/// The face is a polygon or a mesh, counter-clockwise in z = 0. The loops give the edges, the vertices and
/// the sides.

#include <qarn2/core/BRep.hpp>
#include <qarn2/sections/loops.hpp>

namespace qarn2::geom::detail {

std::shared_ptr<BRep> flatBrep(TracedLoop const& face, std::vector<TracedLoop> const& loops);
std::shared_ptr<BRep> flatBrep(PolygonSet const& face, std::vector<TracedLoop> const& loops);

std::shared_ptr<BRep> extrudedBrep(TracedLoop const& face, std::vector<TracedLoop> const& loops,
                                   TracedValue<double> const& length);
std::shared_ptr<BRep> extrudedBrep(PolygonSet const& face, std::vector<TracedLoop> const& loops,
                                   TracedValue<double> const& length);

} // namespace qarn2::geom::detail
