#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/feature_rules.hpp>
#include <qarn2/host/meshkit/remesh/reference_surface.hpp>

namespace meshkit::detail::remesh {

/// Marks as feature edges those folds inside the patches that are shape, not the facets of a curved face.
/// Needs the facets, and the vertices that are tips marked as corners.
void mark_creases(reference_surface& surface, feature_rules const& rules, poller& poll);

} // namespace meshkit::detail::remesh
