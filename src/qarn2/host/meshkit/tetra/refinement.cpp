#include <qarn2/host/meshkit/tetra/delaunay.hpp>
#include <qarn2/host/meshkit/tetra/insertion.hpp>
#include <qarn2/host/meshkit/tetra/refinement.hpp>
#include <qarn2/host/meshkit/tetra/shape.hpp>

namespace meshkit::detail::tetra {
namespace {

// These three are in units of the size wanted at the place. A lattice tetrahedron has a circumradius of 0.73.
constexpr double largest_circumradius = 0.85;
constexpr double layer_height = 0.75;
constexpr double least_spacing = 0.7;

/// The boundary cannot give way, so the layer on it is a little denser than the rest.
constexpr double boundary_layer_spacing = 0.9;

/// A circumcentre farther than this many sizes from the face is left to the front that will come to it.
constexpr double circumcentre_reach = 2;

/// The least height of a new node over a boundary triangle, in units of that triangle's width.
constexpr double least_height = 0.3;

class refiner {
public:
    refiner(tet_mesh& mesh, std::vector<double> sizes, size_rule const& rule, double tet_limit, poller& poll)
        : mesh_(mesh), sizes_(std::move(sizes)), rule_(rule), tet_limit_(tet_limit), poll_(poll),
          finder_(mesh) {}

    void run() {
        for (auto const& [nodes, face] : boundary_in_spatial_order())
            if (unsigned const found = mesh_.find_face(nodes, face); found != no_index)
                advance(found);

        std::vector<unsigned> front;
        for (unsigned tet = 0; tet < mesh_.tet_bound(); ++tet)
            front.push_back(tet);
        while (!front.empty()) {
            made_.clear();
            is_made_.clear();
            for (unsigned tet : front) {
                poll_.tick();
                if (mesh_.is_alive(tet) && !is_made_.contains(tet) && is_too_large(tet))
                    advance(smallest_face(tet));
            }
            front.swap(made_);
        }
    }

private:
    /// Each face with its nodes, which find it again after the mesh has changed round it.
    std::vector<std::pair<triangle, unsigned>> boundary_in_spatial_order() const {
        std::vector<std::pair<triangle, unsigned>> faces;
        std::vector<vec3> centres;
        std::vector<unsigned> order;
        for (unsigned face = 0; face < 4 * mesh_.tet_bound(); ++face) {
            poll_.tick();
            if (mesh_.is_alive(face / 4) && mesh_.across(face) == no_index) {
                order.push_back(static_cast<unsigned>(faces.size()));
                faces.emplace_back(mesh_.face_nodes(face), face);
                centres.push_back(centre_of(faces.back().first));
            }
        }
        sort_spatially(centres, order.begin(), order.end());
        std::vector<std::pair<triangle, unsigned>> sorted;
        for (unsigned i : order)
            sorted.push_back(faces[i]);
        return sorted;
    }

    vec3 centre_of(triangle const& nodes) const {
        return (mesh_.point(nodes[0]) + mesh_.point(nodes[1]) + mesh_.point(nodes[2])) / 3;
    }

    /// The sizes that the gradation allows at a point, seen from some nodes.
    struct size_range {
        double least = 0;
        double most = infinity;
    };

    template <class Nodes>
    size_range narrowed(size_range range, vec3 const& point, Nodes const& nodes) const {
        for (unsigned node : nodes) {
            double const change = rule_.gradation * norm(point - mesh_.point(node));
            range = {std::max(range.least, sizes_[node] - change),
                     std::min(range.most, sizes_[node] + change)};
        }
        return range;
    }

    /// As near the target as the range allows. Where the nodes disagree, the smaller size holds.
    double size_in(size_range const& range) const {
        return std::min(std::max(rule_.target, range.least), range.most);
    }

    template <class Nodes>
    double size_at(vec3 const& point, Nodes const& nodes) const {
        return size_in(narrowed({}, point, nodes));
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
        double const layer_size = (base_size + size_at(foot + layer_height * base_size * inward, base)) / 2;
        vec3 const apex = foot + layer_height * layer_size * inward;
        if (mesh_.across(face) == no_index) {
            try_insert(apex, face / 4, boundary_layer_spacing * layer_size);
        } else if (!try_insert(apex, face / 4)) {
            vec3 const centre = circumcentre(mesh_.corners(mesh_.nodes(face / 4)));
            if (norm(centre - foot) < circumcentre_reach * layer_size)
                try_insert(centre, face / 4);
        }
    }

    /// Inserts the point unless it is too near others, for a size of at most `size_cap`.
    bool try_insert(vec3 const& point, unsigned near, double size_cap = infinity) {
        auto const is_crowded = [&](auto const& nodes, double size) {
            return std::any_of(nodes.begin(), nodes.end(), [&](unsigned node) {
                double const least = least_spacing * std::min(size_cap, (size + sizes_[node]) / 2);
                return squared_norm(mesh_.point(node) - point) < least * least;
            });
        };
        auto const is_crowded_in = [&](unsigned tet) {
            return is_crowded(mesh_.nodes(tet), size_at(point, mesh_.nodes(tet)));
        };
        if (is_crowded_in(near))
            return false;
        unsigned const holder = finder_.locate(point, near);
        if (holder == no_index || is_crowded_in(holder))
            return false;
        auto const* const hollow = finder_.delaunay_cavity(point, holder);
        if (!hollow)
            return false;
        size_range range;
        for (auto const& wall : hollow->walls)
            range = narrowed(range, point, wall.nodes);
        double const size = size_in(range);
        for (auto const& wall : hollow->walls)
            if (is_crowded(wall.nodes, size) || (wall.beyond == no_index && is_too_flat(wall.nodes, point)))
                return false;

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
