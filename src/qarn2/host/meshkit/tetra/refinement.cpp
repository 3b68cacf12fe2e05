#include <qarn2/host/meshkit/tetra/delaunay.hpp>
#include <qarn2/host/meshkit/tetra/insertion.hpp>
#include <qarn2/host/meshkit/tetra/refinement.hpp>
#include <qarn2/host/meshkit/tetra/shape.hpp>

namespace meshkit::detail::tetra {
namespace {

// All in units of the size wanted at the place. A lattice tetrahedron has a circumradius of 0.7.
constexpr double largest_circumradius = 0.78;
constexpr double layer_height = 0.75;
constexpr double least_spacing = 0.7;

/// Of a node over a boundary triangle, in units of that triangle's width.
constexpr double least_height = 0.3;

class refiner {
public:
    refiner(tet_mesh& mesh, std::vector<double> sizes, size_rule const& rule, double tet_limit, poller& poll)
        : mesh_(mesh), sizes_(std::move(sizes)), rule_(rule), tet_limit_(tet_limit), poll_(poll),
          finder_(mesh) {}

    void run() {
        for (triangle const& nodes : boundary_in_spatial_order())
            if (unsigned const face = mesh_.find_face(nodes); face != no_index)
                advance(face);

        std::vector<unsigned> front;
        for (unsigned tet = 0; tet < mesh_.tet_bound(); ++tet)
            front.push_back(tet);
        while (!front.empty()) {
            made_.clear();
            is_made_.clear();
            for (unsigned tet : front)
                if (poll_.tick(); mesh_.is_alive(tet) && !is_made_.contains(tet) && is_too_large(tet))
                    advance(smallest_face(tet));
            front.swap(made_);
        }
    }

private:
    std::vector<triangle> boundary_in_spatial_order() const {
        std::vector<triangle> faces;
        std::vector<vec3> centres;
        std::vector<unsigned> order;
        for (unsigned face = 0; face < 4 * mesh_.tet_bound(); ++face)
            if (mesh_.is_alive(face / 4) && mesh_.across(face) == no_index) {
                order.push_back(static_cast<unsigned>(faces.size()));
                faces.push_back(mesh_.face_nodes(face));
                centres.push_back(centre_of(faces.back()));
            }
        sort_spatially(centres, order.begin(), order.end());
        std::vector<triangle> sorted;
        for (unsigned i : order)
            sorted.push_back(faces[i]);
        return sorted;
    }

    vec3 centre_of(triangle const& nodes) const {
        return (mesh_.point(nodes[0]) + mesh_.point(nodes[1]) + mesh_.point(nodes[2])) / 3;
    }

    /// The size as near the target as the gradation allows, seen from these nodes.
    template <class Nodes>
    double size_at(vec3 const& point, Nodes const& nodes) const {
        double sum = 0;
        for (unsigned node : nodes) {
            double const change = rule_.gradation * norm(point - mesh_.point(node));
            sum += std::clamp(rule_.target, sizes_[node] - change, sizes_[node] + change);
        }
        return sum / nodes.size();
    }

    bool is_too_large(unsigned tet) const {
        auto const& nodes = mesh_.nodes(tet);
        auto const p = mesh_.corners(nodes);
        double const radius = largest_circumradius * size_at(centroid(p), nodes);
        return squared_norm(circumcentre(p) - p[0]) > radius * radius;
    }

    unsigned smallest_face(unsigned tet) const {
        // The face opposite the corner farthest from the centroid has the least sum of squared edges.
        auto const p = mesh_.corners(mesh_.nodes(tet));
        vec3 const centre = centroid(p);
        return 4 * tet + std::max({0u, 1u, 2u, 3u}, [&](unsigned i, unsigned j) {
                   return squared_norm(p[i] - centre) < squared_norm(p[j] - centre);
               });
    }

    /// Tries a node at the height of one element above the face, and else at a circumcentre that is near.
    void advance(unsigned face) {
        poll_.tick();
        triangle const base = mesh_.face_nodes(face);
        vec3 const foot = centre_of(base);
        vec3 const inward = -unit(mesh_.normal(base));
        double const base_size = (sizes_[base[0]] + sizes_[base[1]] + sizes_[base[2]]) / 3;
        double const step_size = (base_size + size_at(foot + base_size * layer_height * inward, base)) / 2;
        vec3 const point = foot + layer_height * step_size * inward;
        if (!try_insert(point, face / 4, size_at(point, base), step_size) && mesh_.across(face) != no_index) {
            vec3 const centre = circumcentre(mesh_.corners(mesh_.nodes(face / 4)));
            if (norm(centre - foot) < 2 * step_size)
                try_insert(centre, face / 4, size_at(centre, base), step_size);
        }
    }

    bool try_insert(vec3 const& point, unsigned near, double size, double spacing) {
        auto const is_crowded_by = [&](unsigned node) {
            double const least = least_spacing * std::min(spacing, (size + sizes_[node]) / 2);
            return squared_norm(mesh_.point(node) - point) < least * least;
        };
        auto const is_crowded = [&](auto const& nodes) {
            return std::any_of(nodes.begin(), nodes.end(), is_crowded_by);
        };
        if (is_crowded(mesh_.nodes(near)))
            return false;
        unsigned const holder = finder_.locate(point, near);
        if (holder == no_index || is_crowded(mesh_.nodes(holder)))
            return false;
        auto const* const hollow = finder_.delaunay_cavity(point, holder);
        if (!hollow)
            return false;
        for (auto const& wall : hollow->walls) {
            if (is_crowded(wall.nodes) || (wall.beyond == no_index && is_too_flat(wall.nodes, point)))
                return false;
            for (unsigned node : wall.nodes)
                size = std::min(size, sizes_[node] + rule_.gradation * norm(point - mesh_.point(node)));
        }
        sizes_.push_back(size);
        mesh_.fill(*hollow, mesh_.add_node(point));
        require(mesh_.tet_bound() < tet_limit_, too_many_elements);
        for (unsigned tet : mesh_.newest())
            if (is_made_.insert(tet))
                made_.push_back(tet);
        return true;
    }

    bool is_too_flat(triangle const& base, vec3 const& apex) const {
        vec3 const normal = mesh_.normal(base);
        double const twice_area = norm(normal);
        return dot(normal, mesh_.point(base[0]) - apex) < least_height * twice_area * std::sqrt(twice_area);
    }

    tet_mesh& mesh_;
    std::vector<double> sizes_;
    size_rule rule_;
    double tet_limit_;
    poller& poll_;
    cavity_finder finder_;
    std::vector<unsigned> made_; ///< the next layer's front
    index_set is_made_;
};

} // namespace

void refine(tet_mesh& mesh, std::vector<double> sizes, size_rule const& rule, double tet_limit,
            poller& poll) {
    refiner(mesh, std::move(sizes), rule, tet_limit, poll).run();
}

} // namespace meshkit::detail::tetra
