#include <qarn2/host/meshkit/remesh/creases.hpp>

namespace meshkit::detail::remesh {
namespace {

/// Between facets that are not both triangles, a fold this strong is shape wherever it is.
constexpr double strong_bend = 25 * degree;

/// Coordinates that have been through single precision make folds below this.
constexpr double faint_bend = 1e-4;

class crease_finder {
public:
    crease_finder(reference_surface& surface, double element_size, poller& poll)
        : surface_(surface), mesh_(surface.mesh), poll_(poll), large_(large_piece * element_size),
          facets_(surface.facets.count), members_(surface.facets) {
        for (unsigned t = 0; t < mesh_.triangle_slots(); ++t) {
            poll_.tick();
            facet& owner = facets_[surface.facets.part_of[t]];
            owner.area += norm(area_normal(mesh_.points(t))) / 2;
            for (unsigned const h : mesh_.sides(t))
                if (mesh_.on_line(h) || surface.is_smooth_fold(h))
                    owner.perimeter += mesh_.length(h);
        }
        for (unsigned v = 0; v < mesh_.vertex_slots(); ++v)
            anchored_.push_back(surface.corner[v] || mesh_.lines_at(v) > 0);
    }

    void mark_all() {
        mark_folds(0, [](unsigned) { return true; });
    }

    /// Where the surface carries noise, its facets tell nothing of its shape, and only the folds that stand
    /// out of the noise are features, besides all folds in the balls where the rules keep them.
    void mark_evident(feature_rules const& rules) {
        if (!rules.kept.empty())
            mark_folds(0, [&](unsigned h) { return rules.keeps_all_bends_at(mesh_.midpoint(h)); });
        mark_folds(faint_bend, [&](unsigned h) { return is_exact(h) && !misleads(h) && is_crease(h); });
        partition const regions = parts_between_lines(mesh_, poll_);
        std::vector<unsigned> facet_count(regions.count);
        for (unsigned f = 0; f < facets_.size(); ++f)
            ++facet_count[regions.part_of[members_.of(f).front()]];
        mark_folds(faint_bend, [&](unsigned h) {
            return is_exact(h) && !misleads(h) && facet_count[regions.at(h)] <= few_pieces;
        });
    }

private:
    struct facet {
        double area = 0;
        double perimeter = 0;
    };

    template <class Test>
    void mark_folds(double least_angle, Test const& test) {
        fold_limit const at_least(std::nextafter(least_angle, -1.0));
        for (unsigned const h : mesh_.edges()) {
            poll_.tick();
            if (surface_.is_smooth_fold(h) && surface_.folds_beyond(h, at_least) && test(h))
                mesh_.set_line(h, untraced);
        }
    }

    /// A sliver's normal tells nothing of the surface, nor does its fold.
    bool misleads(unsigned h) const {
        return surface_.misleading[mesh_.triangle_of(h)] ||
               surface_.misleading[mesh_.triangle_of(mesh_.twin(h))];
    }

    bool is_exact(unsigned h) const {
        return surface_.reading_scale(mesh_.from(h)) == 0 && surface_.reading_scale(mesh_.to(h)) == 0;
    }

    bool is_crease(unsigned h) const {
        unsigned const left = surface_.facets.at(h), right = surface_.facets.at(mesh_.twin(h));
        double const angle = surface_.fold_angle(h);
        bool const even = are_alike(facets_[left].area, facets_[right].area);
        bool const triangles = members_.of(left).size() == 1 && members_.of(right).size() == 1;
        unsigned const a = mesh_.from(h), b = mesh_.to(h);
        bool const like_prism_or_pyramid =
            anchored_[a] && anchored_[b] && (!triangles || surface_.corner[a] || surface_.corner[b]);
        if (like_prism_or_pyramid && (angle > polygon_bend || !even))
            return true;
        if (triangles)
            return is_broad_triangle(left) && is_broad_triangle(right);
        if (angle < tessellation_bend && even)
            return false;
        return angle > strong_bend || reaches_far(left, h) || reaches_far(right, h);
    }

    /// Doubly curved faces are tessellated into triangles, so more is asked of those.
    bool is_broad_triangle(unsigned f) const {
        corner_points const points = mesh_.points(members_.of(f).front());
        return !is_degenerate(points, 2 * large_) && shape_of(points) > std::sin(15 * degree);
    }

    /// Whether a facet extends far from a fold, and not merely as a narrow ring does.
    bool reaches_far(unsigned f, unsigned h) const {
        if (4 * facets_[f].area < large_ * facets_[f].perimeter)
            return false;
        vec3 const along = unit(mesh_.end(h) - mesh_.start(h));
        for (unsigned const t : members_.of(f))
            for (vec3 const& p : mesh_.points(t))
                if (norm(cross(along, p - mesh_.start(h))) > large_)
                    return true;
        return false;
    }

    reference_surface const& surface_;
    half_edge_mesh& mesh_;
    poller& poll_;
    double large_;
    std::vector<facet> facets_;
    part_members members_;       ///< of the facets
    std::vector<bool> anchored_; ///< for each vertex: it is a tip, or on a sharp or hard edge
};

} // namespace

void mark_creases(reference_surface& surface, feature_rules const& rules, poller& poll) {
    crease_finder finder(surface, rules.element_size, poll);
    if (rules.keep_all_bends)
        finder.mark_all();
    else
        finder.mark_evident(rules);
}

} // namespace meshkit::detail::remesh
