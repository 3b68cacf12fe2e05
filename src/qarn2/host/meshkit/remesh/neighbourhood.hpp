#pragma once

#include <qarn2/host/meshkit/remesh/half_edge_mesh.hpp>

namespace meshkit::detail::remesh {

/// Finds the triangles whose centroids lie within a distance of a point, by walking from given triangles
/// across the edges that a test allows. It keeps its marks from one search to the next, so that each costs
/// only what it finds.
class triangle_gatherer {
public:
    explicit triangle_gatherer(half_edge_mesh const& mesh) : mesh_(mesh), marks_(mesh.triangle_slots()) {}

    /// The seeds and then the triangles found, at most `most` of them. `crosses(h)` tells whether the walk
    /// may go on across the half-edge h of a triangle it has found; borders are never crossed.
    template <class Crosses>
    std::vector<unsigned> const& within(std::initializer_list<unsigned> seeds, vec3 const& p, double reach,
                                        std::size_t most, Crosses const& crosses) {
        ++search_;
        found_.clear();
        for (unsigned const seed : seeds)
            if (marks_[seed] != search_) {
                marks_[seed] = search_;
                found_.push_back(seed);
            }
        double const squared_reach = reach * reach;
        for (std::size_t i = 0; i < found_.size() && found_.size() < most; ++i)
            for (unsigned const h : mesh_.sides(found_[i])) {
                unsigned const g = mesh_.twin(h);
                if (g == no_index || marks_[mesh_.triangle_of(g)] == search_ || !crosses(h))
                    continue;
                unsigned const t = mesh_.triangle_of(g);
                marks_[t] = search_;
                if (squared_norm(centroid(mesh_.points(t)) - p) <= squared_reach)
                    found_.push_back(t);
            }
        return found_;
    }

    /// The sum of the area normals of the triangles that `within` found last.
    vec3 area_normal_of_found() const {
        vec3 sum;
        for (unsigned const t : found_)
            sum += area_normal(mesh_.points(t));
        return sum;
    }

private:
    half_edge_mesh const& mesh_;
    std::vector<unsigned> marks_;
    unsigned search_ = 0;
    std::vector<unsigned> found_;
};

} // namespace meshkit::detail::remesh
