#pragma once

#include <qarn2/host/meshkit/remesh/clean_input.hpp>
#include <qarn2/host/meshkit/remesh/reference_surface.hpp>

namespace meshkit::detail::remesh {

/// Tells the shape of a surface from its tessellation.
///
/// Feature lines run along borders, hard edges, edges sharper than `patch_angle` (in radians) and creases:
/// milder folds that are not the facets of a curved face, as between the sides of a prism. Corners are the
/// hard nodes, the tips of cones, and the vertices where lines end, meet or truly bend. `element_size`
/// decides what counts as a large facet. Fails with `bad_input` for a hard edge that is no edge of the
/// surface.
reference_surface find_features(clean_input const& input, double patch_angle, double element_size);

} // namespace meshkit::detail::remesh
