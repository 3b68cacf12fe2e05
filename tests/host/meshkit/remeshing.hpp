#pragma once

#include <qarn2/host/meshkit/remesh/clean_input.hpp>
#include <qarn2/host/meshkit/remesh/reference_surface.hpp>
#include <qarn2/host/meshkit/remesh/size_field.hpp>
#include <qarn2/host/meshkit/surf_remesh_t3.hpp>
#include <qarn2/host/meshkit/vec3.hpp>

#include <support/meshMeasures.hpp>
#include <support/surfaces.hpp>

namespace qarn2::test {

/// A run of the surface remesher, set up as the meshing layer does by default.
struct Remeshing {
    explicit Remeshing(Surface surface);

    /// Returns the error code.
    int run();

    /// Runs, and returns in words the first broken promise that holds for every result, or an empty string.
    std::string runAndCheck();

    SurfaceMeasures measures() const { return measureSurface(data.positions, data.triangles); }

    /// The volume of the result over that of the input, less 1.
    double volumeError() const;

    bool uses(unsigned node) const;

    /// The ends of each triangle's three sides.
    std::vector<std::pair<meshkit::detail::vec3, meshkit::detail::vec3>> sides() const;

    Surface input;
    meshkit::surf_remesh_t3::mesher::settings_type settings;
    meshkit::surf_remesh_t3::mesher::data_type data;
};

/// What the surface remesher finds in a surface before it makes a mesh, with sizes of up to `target` and no
/// minimum, in the units of the cleaned input.
struct Reference {
    meshkit::detail::remesh::clean_input input;
    meshkit::detail::remesh::size_rules rules;
    meshkit::detail::remesh::reference_surface surface;
};

Reference referenceOf(Surface const& surface, double target, meshkit::detail::poller& poll);

/// How often the pollers that `countingPoller` made have asked. They never stop a run.
extern int countedPolls;

meshkit::detail::poller countingPoller();

} // namespace qarn2::test
