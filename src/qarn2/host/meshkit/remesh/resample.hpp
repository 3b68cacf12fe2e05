#pragma once

#include <qarn2/host/meshkit/remesh/fitted_mesh.hpp>

namespace meshkit::detail::remesh {

/// Rids a fresh mesh of the input's tessellation. Afterwards the feature lines are divided evenly by the size
/// field, curved faces have rough triangles of about the right size, and flat faces have few inner vertices
/// or none.
void resample(fitted_mesh& fitted);

} // namespace meshkit::detail::remesh
