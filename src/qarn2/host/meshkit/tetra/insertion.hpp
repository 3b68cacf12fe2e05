#pragma once

#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

#include <random>

namespace meshkit::detail::tetra {

/// Finds where a new point goes: its tetrahedron, and the cavity that a fan from it is to replace. A cavity
/// that it returns is valid until the next call.
class cavity_finder {
public:
    explicit cavity_finder(tet_mesh const& mesh) : mesh_(mesh) {}

    /// Walks from a tetrahedron to the one that holds the point; `no_index` if the boundary is in the way.
    unsigned locate(vec3 const& point, unsigned start);

    /// Floods from the holder into each neighbour for which enters(the face as that neighbour has it) holds.
    template <class Enters>
    cavity const& flood(unsigned holder, Enters const& enters) {
        inside_.clear();
        inside_.insert(holder);
        cavity_.tets.assign(1, holder);
        cavity_.walls.clear();
        for (std::size_t i = 0; i < cavity_.tets.size(); ++i)
            for (unsigned face = 4 * cavity_.tets[i], end = face + 4; face < end; ++face) {
                unsigned const beyond = mesh_.across(face);
                if (inside_.contains(beyond / 4))
                    continue;
                if (beyond != no_index && enters(beyond)) {
                    inside_.insert(beyond / 4);
                    cavity_.tets.push_back(beyond / 4);
                } else {
                    cavity_.walls.push_back(mesh_.wall_at(face));
                }
            }
        return cavity_;
    }

    /// The tetrahedra whose circumspheres hold the point, as far as it can see them. Null if every fan from
    /// the point would hold a flat tetrahedron.
    cavity const* delaunay_cavity(vec3 const& point, unsigned holder);

    /// Only the tetrahedra that the point is in or as good as touches. Null as above.
    cavity const* smallest_cavity(vec3 const& point, unsigned holder);

private:
    template <class Enters>
    cavity const* visible_cavity(vec3 const& point, unsigned holder, Enters const& enters);

    tet_mesh const& mesh_;
    cavity cavity_;
    index_set inside_;
    index_set refused_;
    std::minstd_rand random_;
};

} // namespace meshkit::detail::tetra
