#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/clean_input.hpp>
#include <qarn2/host/meshkit/remesh/reference_surface.hpp>
#include <qarn2/host/meshkit/remesh/size_field.hpp>

#include <optional>

namespace meshkit::detail::remesh {

/// A finished mesh, in the units of the cleaned input, whose points come first under their own numbers. Of
/// those, only the ones that its triangles use are set.
struct new_mesh {
    std::vector<vec3> points;
    std::vector<triangle> triangles;
    std::vector<unsigned> hosts; ///< for each triangle, one of the reference surface in the same patch
};

/// Meshes the surface: resamples its lines, fills its faces with a front, evens the result out and optimises
/// it.
///
/// Some needs show only in a mesh, such as thin walls and triangles that cross, so the mesh is made anew with
/// smaller sizes there until it is valid; thin walls only if `refine`. Gives nothing where that seems
/// hopeless, and then, where `crossings` is given, balls round the triangles that still crossed after the
/// repairs, if they were few. The surface is all that it needs of the input, apart from how many points that
/// had.
std::optional<new_mesh> mesh_by_trials(std::size_t input_points, reference_surface const& surface,
                                       size_rules const& rules, bool optimise, bool refine, poller& poll,
                                       std::vector<std::pair<vec3, double>>* crossings = nullptr);

} // namespace meshkit::detail::remesh
