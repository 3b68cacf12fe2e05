#pragma once

#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/half_edge_mesh.hpp>
#include <qarn2/host/meshkit/remesh/neighbourhood.hpp>

#include <optional>

namespace meshkit::detail::remesh {

/// How coarsely each part of a surface has to be read for its shape to show through the noise on it.
///
/// A tessellation whose nodes lie on a smooth surface, as a modeller's do, is read at its own spacing, so
/// that its shortest features count; there the scale is 0. A surface sampled with noise, as a scanner gives
/// it, is read at the scale at which the noise averages out: its folds, bends and tips are features only
/// where they stand out at that scale, beyond what the curvature of the surface around them accounts for.
/// Noise is told from curvature by its lack of smoothness: on a smooth surface, the height of each node over
/// its neighbours changes from node to node about as slowly as the curvature does.
///
/// The nodes of a noisy part are read in clusters a quarter of its scale across, so that the work is about
/// the same for each node whatever the scale.
class surface_reading {
public:
    /// Needs the unit normals of the triangles. Only triangles below the size `fine`, none in a flat piece
    /// of more than two triangles, are taken for samples.
    surface_reading(half_edge_mesh const& mesh, std::vector<vec3> const& normals, double noise, double fine,
                    poller& poll);

    bool any() const { return !scales_.empty(); }

    /// The scale at which the surface is read round a vertex.
    double at_vertex(unsigned v) const { return any() ? scales_[v] : 0; }
    double at_edge(unsigned h) const { return std::max(at_vertex(mesh_.from(h)), at_vertex(mesh_.to(h))); }

    /// The normal of the surface over the scale round a vertex that is read.
    vec3 const& normal_at(unsigned v) const { return cluster_normals_[cluster_of_[v]]; }

    /// For each vertex, the scale at which it is read, or nothing where no part of the surface has noise.
    std::vector<double> const& scales() const { return scales_; }

    /// For each triangle, how far the noise may take the surface off its smooth shape there, or nothing where
    /// no part of the surface has noise.
    std::vector<double> noise_heights() const;

    /// By how much the surface folds at an edge at its scale, beyond its curvature on either side.
    double fold(unsigned h) const;

    /// The same, read between discs of the scale that touch the edge on either side, and so the most
    /// where the fold runs along the edge, not merely near it.
    double local_fold(unsigned h, triangle_gatherer& near) const;

    /// The same across a line through a vertex in a direction, between discs of a number of scales; 0 where
    /// the surface is not read.
    double fold_across(unsigned v, vec3 const& along, double scales, triangle_gatherer& near) const;

    /// Whether a vertex is the tip of a cone at its scale.
    bool is_tip(unsigned v) const;

    /// By how much a chain of feature edges turns at a vertex at its scale, beyond its curvature on either
    /// side. Needs a vertex with two feature edges, h and g, leaving or arriving.
    double bend(unsigned v, unsigned h, unsigned g) const;

    /// Of vertices on lines with the strengths of their bends, those that are the strongest along the lines
    /// within the reach of their readings.
    std::vector<unsigned> strongest_bends(std::vector<std::pair<double, unsigned>> candidates,
                                          poller& poll) const;

    /// Of vertices with their strengths, those that are the strongest within the reach of their readings.
    std::vector<unsigned> strongest(std::vector<std::pair<double, unsigned>> candidates, poller& poll) const;

    /// For each triangle, the mean normal of the surface within its scale, without crossing feature lines.
    /// Where the surface has no noise, a triangle keeps its own normal unless it is a misleading sliver;
    /// nothing where no triangle needs another normal.
    std::vector<vec3> smoothed_normals(std::vector<vec3> const& normals, std::vector<bool> const& misleading,
                                       poller& poll) const;

    /// The mean normals of the surface at its scale, read at two distances from a cluster's centre in evenly
    /// spread directions.
    struct rose {
        static constexpr int directions = 12;

        bool made = false;
        bool whole = true;             ///< the surface reaches as far as the near readings in every direction
        bool reached[directions] = {}; ///< in each direction
        vec3 first, second;            ///< the directions of angle 0 and a quarter turn
        vec3 near[directions];
        vec3 far[directions];
    };

private:
    void measure_noise(std::vector<bool> const& sampled, std::vector<vec3> const& normals, double noise,
                       poller& poll);
    void form_clusters(poller& poll);
    template <class Visit>
    void for_each_within_scale(unsigned cluster, double scales, std::vector<unsigned>& marks, poller& poll,
                               Visit const& visit) const;
    bool measure_at_scale(poller& poll);
    void spread_over_unmeasured(poller& poll);
    rose const& rose_of(unsigned cluster) const;

    /// The readings of a rose on either side across a direction in its plane, with how the surface curves
    /// between the near and the far reading on each; nothing where it curves too much to read a fold.
    struct across_reading {
        int i, j;
        double curving_i, curving_j;
    };
    std::optional<across_reading> read_across(rose const& readings, vec3 const& across) const;
    double cluster_radius(unsigned centre) const;

    /// Calls `take` with each vertex within a distance of v that the mesh joins to it through others, and
    /// goes on beyond those that it takes. It must take each at most once.
    template <class Take>
    void flood(unsigned v, double reach, poller& poll, Take const& take) const;
    vec3 along_line(unsigned v, unsigned edge, double arc) const;
    double fold_across(vec3 const& middle, vec3 const& along, unsigned cluster, double radius,
                       std::initializer_list<unsigned> seeds, triangle_gatherer& near) const;
    vec3 vertex_normal(unsigned v) const;

    half_edge_mesh const& mesh_;
    std::vector<double> scales_;   ///< for each vertex
    std::vector<double> levels_;   ///< of the noise at each vertex, a distance
    std::vector<double> spacings_; ///< for each vertex, the mean length of its edges
    std::vector<bool> samples_;    ///< for each vertex, whether it is a sample of the noise
    std::vector<bool> measured_;   ///< for each vertex, whether its noise was measured, though none be found
    std::vector<bool> held_flat_; ///< for each vertex, whether a piece of three triangles in a plane holds it
    std::vector<double> exactness_; ///< for each rough vertex, its height over the smooth surface of its side

    std::vector<unsigned> cluster_of_;  ///< for each vertex with a scale
    std::vector<unsigned> centres_;     ///< the vertex at the centre of each cluster
    std::vector<vec3> cluster_areas_;   ///< the area normal of each cluster's share of the triangles
    std::vector<vec3> cluster_normals_; ///< of the surface within the scale of each cluster's centre
    std::vector<unsigned> first_neighbour_, neighbours_; ///< the clusters next to each, in one list
    mutable std::vector<rose> roses_;                    ///< made as they are asked for
    /// A cluster round the one whose rose is made: its centre seen along the normal, and its direction.
    struct rose_point {
        double x, y;
        int direction;
        unsigned cluster;
    };
    mutable std::vector<unsigned> rose_marks_, rose_search_;
    mutable std::vector<rose_point> rose_around_;
};

} // namespace meshkit::detail::remesh
