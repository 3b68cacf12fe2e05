#include <qarn2/host/meshkit/tetra/shape.hpp>
#include <qarn2/host/meshkit/tetra/verification.hpp>

namespace meshkit::detail::tetra {
namespace {

bool meets_neighbour(tet_mesh const& mesh, unsigned face) {
    unsigned const beyond = mesh.across(face);
    auto const [a, b, c] = mesh.face_nodes(beyond);
    return mesh.is_alive(beyond / 4) && mesh.across(beyond) == face &&
           canonical(mesh.face_nodes(face)) == canonical({a, c, b});
}

} // namespace

bool fills_exactly(tet_mesh const& mesh, closed_surface const& surface) {
    std::vector<triangle> boundary, given;
    double volume = 0;
    for (unsigned tet = 0; tet < mesh.tet_bound(); ++tet) {
        if (!mesh.is_alive(tet))
            continue;
        auto const p = mesh.corners(mesh.nodes(tet));
        if (distortion(p) == infinity)
            return false;
        volume += dot(area_normal(p[0], p[1], p[2]), p[3] - p[0]) / 6;
        for (unsigned face = 4 * tet; face < 4 * tet + 4; ++face)
            if (mesh.across(face) == no_index)
                boundary.push_back(canonical(mesh.face_nodes(face)));
            else if (!meets_neighbour(mesh, face))
                return false;
    }
    for (triangle const& nodes : surface.triangles)
        given.push_back(canonical(nodes));
    std::sort(boundary.begin(), boundary.end());
    std::sort(given.begin(), given.end());
    // The surface's volume is a sum that cancels heavily for a thin solid.
    return boundary == given && std::abs(volume - surface.volume) <= 1e-6 * volume;
}

} // namespace meshkit::detail::tetra
