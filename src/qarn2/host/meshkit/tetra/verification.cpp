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

bool fills_exactly(tet_mesh const& mesh, closed_surface const& surface, poller& poll) {
    std::size_t boundary_faces = 0;
    double volume = 0;
    for (unsigned tet = 0; tet < mesh.tet_bound(); ++tet) {
        poll.tick();
        if (!mesh.is_alive(tet))
            continue;
        auto const p = mesh.corners(mesh.nodes(tet));
        if (distortion(p) == infinity)
            return false;
        volume += dot(area_normal(p[0], p[1], p[2]), p[3] - p[0]) / 6;
        for (unsigned face = 4 * tet; face < 4 * tet + 4; ++face)
            if (mesh.across(face) == no_index)
                ++boundary_faces;
            else if (!meets_neighbour(mesh, face))
                return false;
    }
    // As many faces on the boundary as there are triangles, and each triangle among them.
    auto const faces = mesh.find_faces(surface.triangles, poll);
    bool const is_boundary =
        boundary_faces == faces.size() && std::all_of(faces.begin(), faces.end(), [&](unsigned face) {
            return face != no_index && mesh.across(face) == no_index;
        });
    // The surface's volume is a sum that cancels heavily for a thin solid.
    return is_boundary && std::abs(volume - surface.volume) <= 1e-6 * volume;
}

} // namespace meshkit::detail::tetra
