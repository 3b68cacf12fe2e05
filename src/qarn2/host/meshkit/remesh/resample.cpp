#include <qarn2/host/meshkit/remesh/resample.hpp>

#include <set>

namespace meshkit::detail::remesh {
namespace {

using role = fitted_mesh::role;
using flips = fitted_mesh::flips;

/// Folds are halved down to this length, in element sizes.
constexpr double longest_fold = 1.3;

/// The triangles that resampling leaves are only scaffolding, so their edges may vary this widely.
constexpr double shortest_rough_edge = 0.7;
constexpr double longest_rough_edge = 1.6;

/// Each pass frees only a few more vertices, and `even_out` deals with those that remain.
constexpr int most_passes = 20;

/// The angle at the tip of a cone that each of its triangles should span.
constexpr double tip_angle = 55 * degree;

/// The arc lengths that divide a line into pieces of equal length as measured by the size field.
std::vector<double> divide(feature_line const& line, fitted_mesh const& fitted) {
    constexpr double steps_per_element = 4;
    constexpr std::size_t most_steps = 20'000'000;
    std::vector<double> arcs{0}, counts{0};
    for (double size = fitted.sizes().at(line.points.front()); arcs.back() < line.length();) {
        fitted.tick();
        require(arcs.size() < most_steps, too_many_elements);
        double const arc = std::min(line.length(), arcs.back() + size / steps_per_element);
        double const next_size = fitted.sizes().at(line.point_at(arc));
        counts.push_back(counts.back() + 2 * (arc - arcs.back()) / (size + next_size));
        arcs.push_back(arc);
        size = next_size;
    }
    // Rounding up a little more often than down keeps a single piece below 1.35 times its size.
    auto const pieces = static_cast<std::size_t>(std::ceil(counts.back() - 0.35));
    std::vector<double> cuts;
    for (std::size_t piece = 1, i = 0; piece < pieces; ++piece) {
        double const count = counts.back() * piece / pieces;
        while (counts[i + 1] < count)
            ++i;
        cuts.push_back(arcs[i] + (arcs[i + 1] - arcs[i]) * (count - counts[i]) / (counts[i + 1] - counts[i]));
    }
    return cuts;
}

class resampler {
public:
    explicit resampler(fitted_mesh& fitted)
        : fitted_(fitted), mesh_(fitted.mesh()), surplus_(mesh_.vertex_slots(), false) {}

    std::vector<unsigned> run() {
        for (feature_line const& line : fitted_.surface().lines)
            plan_cuts(line);
        // Only a clear excess fails at once, so that rounding cannot decide; it spares a long run that
        // would fail anyway. Making room for what the count foresees, and a little more, spares copying
        // the mesh each time it outgrows its storage.
        double const room = (fitted_.most_vertices() - mesh_.vertex_slots()) * 1.01;
        double const made = vertices_to_make(room);
        require(made <= room, too_many_elements);
        fitted_.reserve(static_cast<std::size_t>(made * 1.05));
        fitted_.make_delaunay(flips::within_facets);
        while (subdivide()) {
        }
        // The new vertices have their sizes already, and the old ones have not moved.
        fitted_.refresh_hosts();
        for (unsigned v = 0; v < fitted_.surface().mesh.vertex_slots(); ++v)
            if (fitted_.role_of(v) == role::corner && mesh_.lines_at(v) == 0)
                choose_ring(v);
        coarsen();
        // Most of the input's vertices are gone, and what follows should not have to pass over them.
        std::vector<unsigned> const number = fitted_.compact();
        std::vector<unsigned> seeds;
        for (unsigned const v : rings_)
            seeds.push_back(number[v]);
        return seeds;
    }

private:
    /// An input vertex that is all but at a cut serves for it. The others on the line are surplus.
    void plan_cuts(feature_line const& line) {
        std::vector<double>& cuts = cuts_.emplace_back();
        for (std::size_t i = 1; i + 1 < line.vertices.size(); ++i)
            surplus_[line.vertices[i]] = true;
        for (double const cut : divide(line, fitted_)) {
            std::size_t i = std::lower_bound(line.arcs.begin(), line.arcs.end(), cut) - line.arcs.begin();
            if (cut - line.arcs[i - 1] < line.arcs[i] - cut)
                --i;
            if (std::abs(line.arcs[i] - cut) < 0.01 * fitted_.size(line.vertices[i]))
                surplus_[line.vertices[i]] = false;
            else
                cuts.push_back(cut);
        }
    }

    /// Halves edges without changing the shape. Taking the middle cut first keeps the flips few.
    bool subdivide() {
        bool changed = false;
        for (unsigned const h : mesh_.edges()) {
            fitted_.tick();
            unsigned const v = mesh_.on_line(h) ? make_middle_cut(h) : halve_long_fold(h);
            if (v == no_index)
                continue;
            fitted_.make_delaunay(v, flips::within_facets);
            changed = true;
        }
        return changed;
    }

    unsigned make_middle_cut(unsigned h) {
        auto const [start, end] = fitted_.arcs_of(h);
        std::vector<double> const& cuts = cuts_[mesh_.line(h)];
        auto const first = std::upper_bound(cuts.begin(), cuts.end(), std::min(start, end));
        auto const last = std::lower_bound(first, cuts.end(), std::max(start, end));
        return first == last ? no_index : fitted_.split_line_exactly(h, first[(last - first) / 2]);
    }

    /// How many vertices subdividing will make, as found by halving each fold as `subdivide` will, but
    /// without making anything; or more than `most` once that is clear.
    double vertices_to_make(double most) const {
        double made = 0;
        for (std::vector<double> const& cuts : cuts_)
            made += static_cast<double>(cuts.size());
        for (unsigned const h : mesh_.edges()) {
            fitted_.tick();
            if (!mesh_.on_line(h) && fitted_.facet_at(h) != fitted_.facet_at(mesh_.twin(h)))
                made += halvings(mesh_.start(h), mesh_.end(h), fitted_.size(mesh_.from(h)),
                                 fitted_.size(mesh_.to(h)), most - made);
            if (made > most)
                break;
        }
        return made;
    }

    /// How many times a fold from a to b is halved, or more than `most` once that is clear.
    double halvings(vec3 const& a, vec3 const& b, double size_a, double size_b, double most) const {
        if (most < 0 || !(distance(a, b) / ((size_a + size_b) / 2) > longest_fold))
            return 0;
        // A long fold of a slender shape is halved into very many pieces.
        fitted_.tick();
        vec3 const middle = between(a, b, 0.5);
        double const size = fitted_.sizes().at(middle);
        double const first = halvings(a, middle, size_a, size, most - 1);
        return 1 + first + halvings(middle, b, size, size_b, most - 1 - first);
    }

    unsigned halve_long_fold(unsigned h) {
        bool const is_fold = fitted_.facet_at(h) != fitted_.facet_at(mesh_.twin(h));
        return is_fold && fitted_.relative_length(h) > longest_fold ? fitted_.split_fold_exactly(h)
                                                                    : no_index;
    }

    /// Picks neighbours of a tip at even angles, if it has many to pick from.
    void choose_ring(unsigned tip) {
        double whole = 0;
        for (unsigned const h : mesh_.leaving(tip))
            whole += corner_angle(mesh_.points_from(h));
        double const count = std::max(3.0, std::round(whole / tip_angle));
        if (mesh_.valence(tip) < 4 * count)
            return;
        double done = 0, chosen = 0;
        for (unsigned const h : mesh_.leaving(tip)) {
            if (done >= whole * chosen / count && chosen++ < count)
                rings_.insert(mesh_.to(h));
            done += corner_angle(mesh_.points_from(h));
        }
    }

    /// Takes the shortest edges first, so that the mesh coarsens evenly.
    void coarsen() {
        fitted_.set_quick_fine_edits(true);
        for (double limit = shortest_rough_edge / 32; limit < shortest_rough_edge; limit *= 2) {
            collapse_below(limit);
            catch_up();
        }
        fitted_.make_delaunay();
        for (int pass = 0; pass < most_passes; ++pass) {
            unsigned const collapsed = collapse_below(shortest_rough_edge);
            catch_up();
            if (collapsed + remove_surplus() == 0)
                break;
        }
        catch_up();
        fitted_.set_quick_fine_edits(false);
    }

    /// Does the flips that quick collapses left, and finds the hosts that they left.
    void catch_up() {
        for (unsigned const v : undone_flips_)
            if (mesh_.has_vertex(v))
                fitted_.make_delaunay(v);
        undone_flips_.clear();
        fitted_.refresh_stale_hosts();
    }

    bool is_surplus(unsigned v) const { return v < surplus_.size() && surplus_[v]; }

    bool remove(unsigned v, unsigned h) {
        if (fitted_.role_of(v) == role::free ? rings_.count(v) > 0 : !is_surplus(v))
            return false;
        unsigned const kept = mesh_.other_end(h, v);
        if (!fitted_.collapse(h, v, is_surplus(v) ? infinity : longest_rough_edge))
            return false;
        if (fitted_.last_collapse_was_quick())
            undone_flips_.push_back(kept);
        else
            fitted_.make_delaunay(kept);
        return true;
    }

    unsigned collapse_below(double limit) {
        unsigned count = 0;
        for (unsigned const h : mesh_.edges()) {
            fitted_.tick();
            if (fitted_.relative_length(h) < limit)
                count += remove(mesh_.from(h), h) || remove(mesh_.to(h), h);
        }
        return count;
    }

    unsigned remove_surplus() {
        unsigned count = 0;
        for (unsigned const h : mesh_.edges()) {
            fitted_.tick();
            if (mesh_.on_line(h))
                count += remove(mesh_.from(h), h) || remove(mesh_.to(h), h);
        }
        return count;
    }

    fitted_mesh& fitted_;
    half_edge_mesh const& mesh_;
    std::vector<std::vector<double>> cuts_;
    std::vector<bool> surplus_;
    std::set<unsigned> rings_;
    std::vector<unsigned> undone_flips_; ///< round the vertices that quick collapses kept
};

} // namespace

std::vector<unsigned> resample(fitted_mesh& fitted) {
    return resampler(fitted).run();
}

} // namespace meshkit::detail::remesh
