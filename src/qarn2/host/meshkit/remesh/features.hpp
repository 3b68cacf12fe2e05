#pragma once

#include <qarn2/host/meshkit/remesh/clean_input.hpp>
#include <qarn2/host/meshkit/remesh/feature_rules.hpp>
#include <qarn2/host/meshkit/remesh/reference_surface.hpp>

namespace meshkit::detail::remesh {

/// Finds the patches, the feature lines and the corners of a surface.
///
/// Feature lines run along borders, hard edges, sharp edges and creases, which are milder folds that belong
/// to the shape. Corners are the hard nodes, the tips of cones, and the vertices where lines end, meet or
/// truly bend. Fails with `bad_input` for a hard edge that is no edge of the surface, and with
/// `self_intersection` where the surface is folded flat.
reference_surface find_features(clean_input const& input, feature_rules const& rules, poller& poll);

} // namespace meshkit::detail::remesh
