#pragma once

#include <qarn2/host/meshkit/tetra/tet_mesh.hpp>

namespace meshkit::detail::tetra {

/// The surface's triangles while nodes are added on them. A facet is such a triangle with its nodes; any
/// faces of the mesh on those nodes may make it up. Nodes lie on a facet by this record, whatever rounding
/// says.
class facet_set {
public:
    /// What takes the place of the boundary faces at an added node when that leaves the surface.
    struct cover {
        std::vector<triangle> triangles;
        vec3 inward;
    };

    /// Notes which faces of the mesh already make up the triangles.
    facet_set(std::vector<triangle> const& triangles, tet_mesh const& mesh, poller& poll);

    unsigned size() const { return static_cast<unsigned>(facets_.size()); }
    triangle const& corners(unsigned facet) const { return facets_[facet].corners; }

    /// The nodes round the facet in order, those added on its edges included.
    std::vector<unsigned> const& border(unsigned facet) const { return facets_[facet].border; }

    std::vector<unsigned> nodes(unsigned facet) const;
    std::vector<unsigned> const& facets_at(unsigned node) const { return facets_at_[node]; }
    std::vector<unsigned> const& added_nodes() const { return added_; }

    bool lies_on(unsigned node, unsigned facet) const;

    /// Whether a face, or an edge given with a node twice, lies on a facet.
    bool holds(triangle const& nodes) const;

    /// Adds a node between two that follow each other on a border.
    void add_between(unsigned node, unsigned a, unsigned b);
    void add_inside(unsigned node, unsigned facet);

    /// The faces that make up the facet and face its way, or none while any is missing.
    std::vector<unsigned> faces(tet_mesh& mesh, unsigned facet) const;

    /// The mesh must have the facets for its boundary.
    cover cover_for(tet_mesh& mesh, unsigned node) const;

private:
    struct record {
        triangle corners;
        std::vector<unsigned> border;
        std::vector<unsigned> inside;
        /// While no node has been added to it: the face last found on it, where the next search starts.
        mutable unsigned face;
    };

    void note_added(unsigned node);
    std::vector<unsigned> faces_at(tet_mesh& mesh, unsigned node, unsigned facet) const;

    std::vector<record> facets_;
    std::vector<std::vector<unsigned>> facets_at_; ///< ascending, for each node
    std::vector<unsigned> added_;
};

} // namespace meshkit::detail::tetra
