#pragma once

#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

namespace meshkit::detail::tetra {

/// The tetrahedra from the walls of a cavity to one apex, for finding the best place of that apex.
class fan {
public:
    void set_walls(tet_mesh const& mesh, cavity const& hollow);

    /// The sum of the tetrahedra's distortions.
    double distortion_at(vec3 const& apex) const;

    /// Takes Newton steps on that sum, which is convex. An apex whose sum is infinite stays where it is.
    vec3 improved(vec3 apex, int steps) const;

private:
    /// The sum of the squared edges is `least_edges + 3 |apex - centre|^2`.
    struct base {
        vec3 centre;
        vec3 inward; ///< twice as long as the area
        double least_edges;
    };

    vec3 newton_step(vec3 const& apex, double& sum) const;

    std::vector<base> bases_;
};

} // namespace meshkit::detail::tetra
