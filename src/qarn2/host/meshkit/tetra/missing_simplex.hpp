#pragma once

#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

namespace meshkit::detail::tetra {

/// An edge of the surface that the mesh lacks, or a triangle of which it has only the edges.
class missing_simplex {
public:
    /// A place where the simplex passes through the mesh's faces, or the mesh's edges through it.
    struct crossing {
        vec3 point;
        unsigned tet;
        double centrality; ///< the point's least barycentric coordinate in the simplex
    };

    /// An edge has `no_index` for its third node.
    missing_simplex(tet_mesh& mesh, triangle const& nodes) : mesh_(mesh), nodes_(nodes) {}

    triangle const& nodes() const { return nodes_; }
    bool is_edge() const { return nodes_[2] == no_index; }
    bool is_recovered() const;

    bool is_blocked_by(tetrahedron const& nodes) const;

    /// The tetrahedra that block it. `seen` is working space.
    std::vector<unsigned> obstacles(index_set& seen) const;

    /// The most central first.
    std::vector<crossing> crossings(std::vector<unsigned> const& obstacles) const;

    /// As a cost for flips: 1 for a tetrahedron that blocks it, and a little more the worse its shape.
    double of(tetrahedron const& nodes) const;
    double of_present(unsigned tet) const;

private:
    template <class Visit>
    bool any_piercing(tetrahedron const& nodes, Visit const& visit) const;

    tet_mesh& mesh_;
    triangle nodes_;
};

} // namespace meshkit::detail::tetra
