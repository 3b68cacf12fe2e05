#pragma once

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

} // namespace qarn2::test
