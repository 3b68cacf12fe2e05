#pragma once

#include <qarn2/host/meshkit/remesh/half_edge_mesh.hpp>
#include <qarn2/host/meshkit/remesh/partition.hpp>

namespace meshkit::detail::remesh {

/// The mark of a feature edge until its line has been traced.
inline constexpr unsigned untraced = no_index - 1;

/// A chain of feature edges from one corner to the next, or round to the same one.
struct feature_line {
    std::vector<unsigned> vertices;
    std::vector<vec3> points;
    std::vector<double> arcs; ///< the length of the line up to each point

    double length() const { return arcs.back(); }
    bool is_loop() const { return vertices.front() == vertices.back(); }
    vec3 point_at(double arc) const;
};

/// An angle between normals, with its cosine.
struct fold_limit {
    explicit fold_limit(double angle) : angle(angle), cosine(std::cos(angle)) {}

    double angle;
    double cosine;
};

struct surface_point {
    vec3 position;
    unsigned triangle;
    bool at_line; ///< a feature line kept the search from going further
};

/// The input surface with its features: the shape that the new mesh has to follow.
struct reference_surface {
    half_edge_mesh mesh;            ///< its edges carry their number in `lines`
    double noise = 0;               ///< a distance that rounding can account for
    std::vector<vec3> normals{};    ///< of the triangles, of unit length
    std::vector<bool> misleading{}; ///< for each triangle: it is a sliver whose normal misleads
    partition patches{};            ///< between borders, sharp edges and hard edges
    partition facets{};             ///< the flat pieces of the patches
    std::vector<bool> flat{};       ///< for each triangle: feature lines surround its facet
    std::vector<bool> corner{};     ///< for each vertex: it has to stay
    std::vector<feature_line> lines{};

    /// Of the triangles, at the scale at which the surface shows through its noise; empty where it has none.
    std::vector<vec3> smoothed_normals{};

    /// For each vertex, the scale at which the surface shows through its noise, 0 where it has none; empty
    /// where no part of it has any.
    std::vector<double> reading_scales{};

    /// For each triangle, how far noise may take the surface there off its smooth shape; empty where it has
    /// none.
    std::vector<double> noise_heights{};

    double noise_height(unsigned t) const { return noise_heights.empty() ? 0 : noise_heights[t]; }

    double reading_scale(unsigned v) const { return reading_scales.empty() ? 0 : reading_scales[v]; }
    bool has_noise() const { return !reading_scales.empty(); }

    vec3 const& smoothed_normal(unsigned t) const {
        return smoothed_normals.empty() ? normals[t] : smoothed_normals[t];
    }

    /// The normal of the triangle to the left of a half-edge.
    vec3 const& normal_at(unsigned h) const { return normals[mesh.triangle_of(h)]; }

    /// Whether the surface bends at an edge that is no feature edge.
    bool is_smooth_fold(unsigned h) const {
        return !mesh.on_line(h) && facets.at(h) != facets.at(mesh.twin(h));
    }

    double fold_angle(unsigned h) const { return angle_between(normal_at(h), normal_at(mesh.twin(h))); }

    /// Whether `fold_angle(h) > limit.angle`, as cheaply as the cosines tell for a fold clearly off it.
    bool folds_beyond(unsigned h, fold_limit const& limit) const {
        double const alignment = dot(normal_at(h), normal_at(mesh.twin(h)));
        constexpr double doubt = 1e-9;
        if (alignment > limit.cosine + doubt)
            return false;
        if (alignment < limit.cosine - doubt)
            return true;
        return fold_angle(h) > limit.angle;
    }

    /// Where a point near p belongs on the surface, found by walking from a triangle without crossing a
    /// feature line: the nearest point that walking downhill finds, which unlike the nearest point of all
    /// never lies on the other side of a thin wall. Noise moves the surface along its normal, and on a rough
    /// surface a downhill walk stops short; so on a noisy part it is where the line through p along the
    /// smooth normal meets the surface, and the nearest point only where that walk finds none.
    surface_point project(vec3 const& p, unsigned start) const;
};

} // namespace meshkit::detail::remesh
