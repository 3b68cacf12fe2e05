#pragma once

#include <qarn2/host/meshkit/remesh/fitted_mesh.hpp>

namespace meshkit::detail::remesh {

/// Rids a fresh mesh of the input's tessellation. Afterwards the feature lines are divided evenly by the size
/// field, curved faces have rough triangles of about the right size, and flat faces have few inner vertices
/// or none.
///
/// Returns the vertices of an even ring round each cone's tip, where a mesh could not find one by itself.
std::vector<unsigned> resample(fitted_mesh& fitted);

} // namespace meshkit::detail::remesh
