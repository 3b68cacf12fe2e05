#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/reference_surface.hpp>
#include <qarn2/host/meshkit/remesh/size_field.hpp>

namespace meshkit::detail::remesh {

/// The sizes that short feature lines ask for, and the curvature of the lines and of the surface.
std::vector<size_source> shape_sizes(reference_surface const& surface, size_rules const& rules, poller& poll);

} // namespace meshkit::detail::remesh
