#include <qarn2/host/meshkit/remesh/front.hpp>

#include <queue>

namespace meshkit::detail::remesh {
namespace {

using role = fitted_mesh::role;

/// The least distances of a new vertex from a placed one and from a feature edge, in element sizes.
constexpr double vertex_clearance = 0.7;
constexpr double line_clearance = 0.5;

/// Longer edges arise where the lattice has a fault, and building on them would spread it.
constexpr double longest_base = 1.2;

/// A walk to a point one element away crosses few triangles, unless it has lost its way on a curved face.
constexpr int longest_walk = 1000;

class front {
public:
    explicit front(fitted_mesh& fitted) : fitted_(fitted), mesh_(fitted.mesh()) {
        for (unsigned v = 0; v < mesh_.vertex_slots(); ++v)
            placed_.push_back(fitted.role_of(v) != role::free);
    }

    void run(std::vector<unsigned> const& seeds) {
        for (unsigned const v : seeds) {
            place(v);
            enqueue_edges_at(v);
        }
        for (unsigned const h : mesh_.edges())
            if (mesh_.on_line(h))
                enqueue(h);
        advance();
        seed_what_is_left();
    }

private:
    using edge = std::pair<unsigned, unsigned>;

    void enqueue(unsigned h) {
        pending_.push({mesh_.from(h), mesh_.to(h)});
        pending_.push({mesh_.to(h), mesh_.from(h)});
    }

    /// Starts fronts where none has come, as on a closed face without features.
    void seed_what_is_left() {
        for (unsigned const h : mesh_.edges()) {
            unsigned const a = mesh_.from(h), b = mesh_.to(h);
            if (placed_[a] || placed_[b] || has_placed_neighbour(a))
                continue;
            placed_[a] = true;
            vec3 const one_size_away = between(mesh_.start(h), mesh_.end(h), 1 / fitted_.relative_length(h));
            if (auto const to = fitted_.place_near(b, one_size_away))
                fitted_.move(b, *to);
            place(b);
            enqueue_edges_at(b);
            advance();
        }
    }

    bool has_placed_neighbour(unsigned v) const {
        for (unsigned const h : mesh_.leaving(v))
            if (placed_[mesh_.to(h)])
                return true;
        return false;
    }

    void advance() {
        for (; !pending_.empty(); pending_.pop()) {
            fitted_.tick();
            if (unsigned const h = mesh_.find(pending_.front().first, pending_.front().second); h != no_index)
                build_on(h);
        }
    }

    void build_on(unsigned h) {
        vec3 const inward = unit(cross(fitted_.normal_at(h), mesh_.end(h) - mesh_.start(h)));
        vec3 const guess = mesh_.midpoint(h) + equilateral_height * fitted_.edge_size(h) * inward;
        // Most edges have been built on from another side, and this finds that out cheaply.
        if (placed_[mesh_.apex(h)] &&
            distance(mesh_.position(mesh_.apex(h)), guess) < vertex_clearance / 2 * fitted_.edge_size(h))
            return;
        double const size = fitted_.sizes().at(guess);
        surface_point const apex = ideal_apex(h, inward, (fitted_.edge_size(h) + size) / 2);
        unsigned const t = apex.at_line ? no_index : locate(h, apex.position);
        if (t == no_index || !has_room(t, apex.position, size))
            return;
        unsigned const v = insert(t, apex.position);
        if (v == no_index)
            return;
        place(v);
        for (unsigned const scaffold : in_the_way_)
            if (scaffold != v)
                remove(scaffold);
        enqueue_edges_at(v);
    }

    /// The apex of a triangle whose legs are halfway between its base and the wanted size, so that the
    /// lattice follows the size field without a jolt.
    surface_point ideal_apex(unsigned h, vec3 const& inward, double size) const {
        double const base = mesh_.length(h);
        double const leg = std::clamp((size + base) / 2, 0.7 * base, 1.4 * base);
        double const height = std::sqrt(leg * leg - base * base / 4);
        vec3 const middle = mesh_.midpoint(h);
        surface_point const rough = fitted_.surface().project(middle + height * inward, fitted_.host_at(h));
        return fitted_.surface().project(middle + height * unit(rough.position - middle), rough.triangle);
    }

    /// The triangle under p, found by walking straight from the middle of a half-edge, or `no_index` if a
    /// feature line is in the way.
    unsigned locate(unsigned h, vec3 const& p) const {
        vec3 const origin = mesh_.midpoint(h), normal = fitted_.normal_at(h);
        for (int step = 0; step < longest_walk; ++step) {
            bool const apex_on_left = leftness(mesh_.position(mesh_.apex(h)), origin, p, normal) > 0;
            unsigned const exit = apex_on_left ? mesh_.next(h) : mesh_.previous(h);
            if (leftness(p, mesh_.start(exit), mesh_.end(exit), normal) >= 0)
                return mesh_.triangle_of(h);
            if (mesh_.on_line(exit))
                break;
            h = mesh_.twin(exit);
        }
        return no_index;
    }

    /// Searches outward from the triangle under p, and notes the scaffolding that is in the way.
    bool has_room(unsigned t, vec3 const& p, double size) {
        in_the_way_.clear();
        searched_ = {t};
        for (std::size_t i = 0; i < searched_.size(); ++i)
            for (unsigned const h : mesh_.sides(searched_[i])) {
                if (distance(p, mesh_.start(h)) < vertex_clearance * size) {
                    if (placed_[mesh_.from(h)])
                        return false;
                    add_once(in_the_way_, mesh_.from(h));
                }
                double const gap = distance_to_segment(p, mesh_.start(h), mesh_.end(h));
                if (mesh_.on_line(h) && gap < line_clearance * std::min(size, mesh_.length(h)))
                    return false;
                if (!mesh_.on_line(h) && gap < vertex_clearance * size)
                    add_once(searched_, mesh_.triangle_of(mesh_.twin(h)));
            }
        return true;
    }

    static void add_once(std::vector<unsigned>& list, unsigned item) {
        if (std::find(list.begin(), list.end(), item) == list.end())
            list.push_back(item);
    }

    /// Brings a piece of scaffolding to p where it can, and otherwise makes a vertex.
    unsigned insert(unsigned t, vec3 const& p) {
        for (unsigned const v : in_the_way_)
            if (fitted_.move(v, {p})) {
                fitted_.refresh(v);
                return v;
            }
        unsigned v = fitted_.split_triangle(t, p);
        for (unsigned const h : mesh_.sides(t))
            if (v == no_index && !mesh_.on_line(h))
                v = fitted_.split_edge(h, p);
        return v;
    }

    void place(unsigned v) {
        placed_.resize(mesh_.vertex_slots());
        placed_[v] = true;
        fitted_.make_delaunay(v);
    }

    void enqueue_edges_at(unsigned v) {
        for (unsigned const h : mesh_.leaving(v))
            if (placed_[mesh_.to(h)] && fitted_.relative_length(h) < longest_base)
                enqueue(h);
    }

    void remove(unsigned v) {
        for (unsigned const h : mesh_.leaving(v))
            if (unsigned const kept = mesh_.to(h); fitted_.collapse(h, v))
                return fitted_.make_delaunay(kept);
    }

    fitted_mesh& fitted_;
    half_edge_mesh const& mesh_;
    std::vector<bool> placed_;
    std::queue<edge> pending_;
    std::vector<unsigned> in_the_way_;
    std::vector<unsigned> searched_;
};

} // namespace

void advance_front(fitted_mesh& fitted, std::vector<unsigned> const& seeds) {
    front(fitted).run(seeds);
}

} // namespace meshkit::detail::remesh
