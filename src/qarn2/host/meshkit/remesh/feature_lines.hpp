#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/feature_rules.hpp>
#include <qarn2/host/meshkit/remesh/noise.hpp>
#include <qarn2/host/meshkit/remesh/reference_surface.hpp>

namespace meshkit::detail::remesh {

/// Adds to the corners the vertices where feature edges end, meet or truly bend, and chains the edges between
/// the corners into the surface's lines.
void find_feature_lines(reference_surface& surface, feature_rules const& rules,
                        surface_reading const& reading, poller& poll);

} // namespace meshkit::detail::remesh
