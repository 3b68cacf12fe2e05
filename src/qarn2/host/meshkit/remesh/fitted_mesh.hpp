#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/reference_surface.hpp>
#include <qarn2/host/meshkit/remesh/size_field.hpp>

#include <optional>

namespace meshkit::detail::remesh {

/// The mesh being made. It begins as a copy of the reference surface, and every edit keeps it true to that:
/// vertices lie on the surface, corners stay, feature lines remain chains of edges, and each triangle lies
/// near the surface and faces the same way. An edit that would break this is refused and changes nothing.
///
/// A triangle's host is a reference triangle near its centre, or for a flat facet any triangle of it.
class fitted_mesh {
public:
    enum class role : unsigned char { free, on_line, corner };

    /// Where a vertex is, or could be.
    struct place {
        vec3 position;
        double arc = 0; ///< along its line, if it is on one
    };

    /// Splits fail with `too_many_elements` once `most_vertices` have been made.
    fitted_mesh(reference_surface const& surface, size_field const& sizes, unsigned most_vertices,
                poller& poll);

    half_edge_mesh const& mesh() const { return mesh_; }

    /// Splits fail once there would be more vertices than this.
    unsigned most_vertices() const { return most_vertices_; }
    reference_surface const& surface() const { return *surface_; }
    size_field const& sizes() const { return *sizes_; }
    void tick() const { poll_->tick(); }

    role role_of(unsigned v) const { return vertices_[v].kind; }
    double size(unsigned v) const { return vertices_[v].size; }
    double edge_size(unsigned h) const { return (size(mesh_.from(h)) + size(mesh_.to(h))) / 2; }

    /// The length of an edge over the size wanted there.
    double relative_length(unsigned h) const { return mesh_.length(h) / edge_size(h); }

    unsigned host_at(unsigned h) const { return mesh_.host(mesh_.triangle_of(h)); }
    vec3 const& normal_at(unsigned h) const { return surface_->smoothed_normal(host_at(h)); }
    unsigned facet_at(unsigned h) const { return surface_->facets.part_of[host_at(h)]; }

    /// How far along their line the start and the end of a feature edge are.
    std::pair<double, double> arcs_of(unsigned h) const;

    /// The place that a vertex would take near a point: on the surface, or on its line between its
    /// neighbours.
    std::optional<place> place_near(unsigned v, vec3 const& p) const;

    /// Splits that leave the shape as it is, for use while the triangles still lie in the reference's facets.
    unsigned split_line_exactly(unsigned h, double arc);
    unsigned split_fold_exactly(unsigned h);

    /// These return the new vertex, or `no_index` when refused. The points must lie on the surface.
    unsigned split_in_middle(unsigned h);
    unsigned split_edge(unsigned h, vec3 const& p);
    unsigned split_triangle(unsigned t, vec3 const& p);

    /// Merges one end of an edge into the other, unless an edge would grow beyond `longest` times its size.
    bool collapse(unsigned h, unsigned removed, double longest = infinity);
    bool flip(unsigned h);

    /// Leaves the size and the hosts as they are, so `refresh` is due before the vertex has gone far.
    bool move(unsigned v, place const& to);

    /// Finds anew the size at a vertex and the hosts round it, or everywhere.
    void refresh(unsigned v);
    void refresh();

    /// Finds anew the hosts of all triangles, which flips within facets leave as they were.
    void refresh_hosts();

    /// While set, collapses and flips that make only triangles far smaller than their sizes judge them
    /// against the hosts that they had, and leave their hosts to be found at the end. That saves most of
    /// the work of coarsening a fine input.
    void set_quick_fine_edits(bool quick);
    void refresh_stale_hosts();

    /// Whether the last collapse made only triangles far smaller than their sizes. Such collapses may be
    /// made Delaunay in a batch, as they hardly bear on one another.
    bool last_collapse_was_quick() const { return last_edit_was_quick_; }

    /// Makes room for this many more vertices, and the triangles that splits make with them.
    void reserve(std::size_t vertices);

    /// Forgets dead vertices and triangles, as `half_edge_mesh::compact` does, and returns the same.
    std::vector<unsigned> compact();

    enum class flips { within_facets, anywhere };

    /// Flips edges until those near a vertex, or all, are locally Delaunay or cannot be flipped.
    void make_delaunay(unsigned v, flips allowed = flips::anywhere);
    void make_delaunay(flips allowed = flips::anywhere);

private:
    struct vertex {
        role kind = role::free;
        unsigned origin = no_index; ///< the vertex of the reference surface that it began as, if any
        double arc = 0;
        double size = 0;
    };

    /// The reference triangle under a triangle that fits, or `no_index`.
    unsigned fitting_host(corner_points const& points, unsigned host, double size) const;

    /// What an edit that makes a triangle finds out about its host: `exact` if it is the one under it, and
    /// `no_index` if the triangle does not fit.
    struct edited_host {
        unsigned host;
        bool exact;
    };

    edited_host host_after_edit(corner_points const& points, unsigned host, double size);
    void take_host(unsigned t, edited_host const& found);
    bool fits(corner_points const& points, unsigned host, double size) const;
    bool faces_like(corner_points const& points, unsigned host, double alignment) const;
    bool plainly_fits(corner_points const& points, unsigned host) const;
    bool fan_fits(unsigned h, vec3 const& p) const;
    void find_host(unsigned t);
    unsigned adopt(unsigned v, role kind, double arc = 0);
    unsigned adopt_and_refit(unsigned v, role kind, double arc = 0);
    void flip_pending(flips allowed);
    bool flip_in_facet(unsigned h);

    reference_surface const* surface_;
    size_field const* sizes_;
    poller* poll_;
    unsigned most_vertices_;
    half_edge_mesh mesh_;
    std::vector<vertex> vertices_;
    std::vector<unsigned> pending_flips_;
    std::vector<std::pair<unsigned, edited_host>> new_hosts_; ///< of the triangles that a collapse changes

    /// Whether every triangle's host is the one that `find_host` would find, so that edits need to look
    /// only at the triangles that they change.
    bool hosts_are_current_ = true;

    bool quick_fine_edits_ = false;
    bool last_edit_was_quick_ = false;
    std::vector<bool> stale_; ///< for each triangle: a quick edit left its host as it was
    std::vector<unsigned> stale_list_;
};

} // namespace meshkit::detail::remesh
