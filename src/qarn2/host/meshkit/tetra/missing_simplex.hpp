#pragma once

#include <qarn2/host/meshkit/tetra/facets.hpp>

namespace meshkit::detail::tetra {

/// A piece of a facet's border that the mesh lacks, or a facet of which it has the border.
class missing_simplex {
public:
    /// A place where the simplex passes through the mesh's faces, or the mesh's edges through it.
    struct crossing {
        vec3 point;
        unsigned tet;
        double centrality; ///< the point's least barycentric coordinate in the simplex
    };

    missing_simplex(tet_mesh& mesh, unsigned a, unsigned b) : mesh_(mesh), nodes_{a, b, b} {}

    missing_simplex(tet_mesh& mesh, facet_set const& facets, unsigned facet)
        : mesh_(mesh), nodes_(facets.corners(facet)), facets_(&facets), facet_(facet) {}

    bool is_edge() const { return facet_ == no_index; }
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
    triangle nodes_; ///< an edge has its second node twice
    facet_set const* facets_ = nullptr;
    unsigned facet_ = no_index;
};

} // namespace meshkit::detail::tetra
