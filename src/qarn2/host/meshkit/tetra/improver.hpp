#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tetra/fan.hpp>
#include <qarn2/host/meshkit/tetra/flips.hpp>

namespace meshkit::detail::tetra {

/// What a tetrahedron costs. Both are about 0 for the regular one and infinite for a flat one.
enum class aim {
    mean_shape,  ///< its distortion, less 1
    worst_angles ///< that and a high power of its dihedral badness, so that a sum heeds mainly its worst term
};

/// Local changes that leave the boundary alone. Each is made only if it lowers the sum of the costs, and
/// tells whether it was; the mesh's `newest` are then the tetrahedra that it made.
class improver {
public:
    improver(tet_mesh& mesh, aim goal, poller& poll);

    double of(tetrahedron const& nodes) const { return cost(mesh_.corners(nodes)); }
    double of_present(unsigned tet) const { return costs_[tet]; }
    bool is_on_boundary(unsigned node) const { return on_boundary_[node]; }

    /// Removes one of the tetrahedron's edges or faces.
    bool flip(unsigned tet);

    /// Removes a node of its shortest edge.
    bool remove_node(unsigned tet);

    /// Puts a node on one of its longer edges or inside it.
    bool add_node(unsigned tet);

    /// Moves an inner node, and returns the gain.
    double smooth(unsigned node);

    /// The exception: moves a node off the boundary into the solid, whatever that costs, and covers it with
    /// triangles on its neighbours. False if there is no room for it.
    bool sink(unsigned node, std::vector<triangle> const& cover, vec3 const& inward);

private:
    double cost(std::array<vec3, 4> const& corners) const;
    double wall_cost(triangle const& nodes, vec3 const& apex) const {
        return cost(mesh_.corners(apex, nodes));
    }
    double fan_cost(vec3 const& apex) const;
    double cavity_cost() const;
    bool note_newest();
    std::array<unsigned, 6> edges_by_length(unsigned tet) const;

    bool contract(unsigned a, unsigned b);
    bool collapse(unsigned node, unsigned into);
    bool refill(vec3 apex);
    void widen(vec3 const& apex);
    vec3 least_distorted(vec3 const& apex, int steps);
    vec3 descend(vec3 apex) const;

    /// An edge that no flip removed. It stays while nothing round its ends changes, unless a flip may gain
    /// less or look at longer rings.
    struct failed_removal {
        std::uint64_t edge = 0;
        std::uint64_t when = 0;
        double least_gain = 0;
        std::size_t longest = 0;
    };

    tet_mesh& mesh_;
    aim aim_;
    std::vector<double> costs_;
    std::vector<bool> on_boundary_;
    /// When each node last moved, or a neighbour did, or its tetrahedra changed, by a clock that counts such
    /// events.
    std::vector<std::uint64_t> changed_;
    std::uint64_t clock_ = 0;
    std::vector<failed_removal> failures_; ///< the latest in the place to which its edge hashes
    flipper flipper_;
    fan fan_;
    cavity cavity_; ///< the one being worked on
    cavity second_ball_;
    edge_ring ring_;
    index_set inside_;
    std::vector<double> trial_costs_;
    std::vector<tetrahedron> trial_tets_;
};

} // namespace meshkit::detail::tetra
