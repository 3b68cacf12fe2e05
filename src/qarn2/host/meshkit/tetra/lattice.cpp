#include <qarn2/host/meshkit/box_tree.hpp>
#include <qarn2/host/meshkit/tetra/lattice.hpp>

#include <tuple>

namespace meshkit::detail::tetra {
namespace {

/// The edges of the lattice's tetrahedra are then 1.13 and 1.3 times the size.
constexpr double cell_per_size = 1.3;

/// How far lattice points stay from the surface at least, so that they make no flat tetrahedra on it.
constexpr double clearance_per_size = 0.6;

/// A surface whose sizes are off the target by no more than this share needs no transition.
constexpr double size_tolerance = 0.2;

/// The space along the surface that the lattice must leave free: a ball round each triangle.
class margin {
public:
    margin(closed_surface const& surface, size_rule const& rule) {
        std::vector<box_tree::bounds> bounds;
        for (auto const& [a, b, c] : surface.triangles) {
            auto const& p = surface.points;
            vec3 const centre = (p[a] + p[b] + p[c]) / 3;
            double const reach = std::max({norm(p[a] - centre), norm(p[b] - centre), norm(p[c] - centre)});
            double const size = (surface.sizes[a] + surface.sizes[b] + surface.sizes[c]) / 3;
            double const mismatch = std::abs(size - rule.target) - size_tolerance * rule.target;
            double const transition = mismatch > 0 ? mismatch / rule.gradation : 0;
            double const radius = std::hypot(reach, std::max(clearance_per_size * rule.target, transition));
            balls_.push_back({centre, radius});
            bounds.push_back({{centre, centre}, -radius});
        }
        tree_ = box_tree(bounds);
    }

    bool covers(vec3 const& point) const {
        return tree_.minimum(
                   0,
                   [&](box_tree::bounds const& group) {
                       return distance_to_box(point, group.box) + group.weight;
                   },
                   [&](unsigned i) {
                       return norm(point - balls_[i].centre) < balls_[i].radius ? -infinity : 0;
                   }) < 0;
    }

private:
    struct ball {
        vec3 centre;
        double radius;
    };

    std::vector<ball> balls_;
    box_tree tree_;
};

/// The lattice's points are those whose three whole coordinates are all even or all odd.
struct lattice_frame {
    vec3 origin;
    double step;

    vec3 to_lattice(vec3 const& point) const { return (point - origin) / step; }
    vec3 to_space(vec3 const& point) const { return origin + step * point; }
};

/// Where a column of lattice points, which runs along z, passes through the surface.
struct crossing {
    int x, y;
    double z;
    bool enters;
};

/// The corners of a triangle in lattice coordinates, and their box.
std::pair<std::array<vec3, 3>, box3> in_frame(closed_surface const& surface, triangle const& nodes,
                                              lattice_frame const& frame) {
    std::array<vec3, 3> corners;
    box3 box;
    for (int i = 0; i < 3; ++i)
        box.add(corners[i] = frame.to_lattice(surface.points[nodes[i]]));
    return {corners, box};
}

/// The first whole number from `low` on that is even or odd as `parity` is.
int first_with_parity(double low, int parity) {
    auto const first = static_cast<int>(std::ceil(low));
    return (first + parity) % 2 == 0 ? first : first + 1;
}

std::vector<crossing> column_crossings(closed_surface const& surface, lattice_frame const& frame,
                                       poller& poll) {
    std::vector<crossing> crossings;
    for (triangle const& nodes : surface.triangles) {
        auto const [p, box] = in_frame(surface, nodes, frame);
        for (auto x = static_cast<int>(std::ceil(box.low.x)); x <= box.high.x; ++x)
            for (int y = first_with_parity(box.low.y, x); y <= box.high.y; y += 2) {
                poll.tick();
                vec3 const foot{double(x), double(y), 0};
                vec3 const weights{area_normal(foot, p[1], p[2]).z, area_normal(foot, p[2], p[0]).z,
                                   area_normal(foot, p[0], p[1]).z};
                if (weights.x * weights.y > 0 && weights.x * weights.z > 0)
                    crossings.push_back({x, y,
                                         dot(weights, {p[0].z, p[1].z, p[2].z}) / dot(weights, {1, 1, 1}),
                                         weights.x < 0});
            }
    }
    std::sort(crossings.begin(), crossings.end(), [](crossing const& a, crossing const& b) {
        return std::tie(a.x, a.y, a.z, a.enters) < std::tie(b.x, b.y, b.z, b.enters);
    });
    return crossings;
}

/// Whether finding the inside of the columns is little work beside the mesh's. It is not for a sheet whose
/// triangles are far larger than the target, which has no room for a lattice anyway.
bool is_worthwhile(closed_surface const& surface, lattice_frame const& frame, double target) {
    constexpr double largest_coordinate = 1e9, columns_per_triangle = 1000, columns_per_tet = 4;
    double columns = 0;
    for (triangle const& nodes : surface.triangles) {
        auto const [corners, box] = in_frame(surface, nodes, frame);
        if (!(norm(box.low) + norm(box.high) < largest_coordinate))
            return false;
        columns += (box.extent().x + 1) * (box.extent().y + 1);
    }
    return columns < columns_per_triangle * surface.triangles.size() +
                         columns_per_tet * lattice_tet_count(surface.volume, target);
}

} // namespace

std::vector<vec3> bulk_lattice(closed_surface const& surface, size_rule const& rule, poller& poll) {
    if (lattice_tet_count(surface.volume, rule.target) < 1)
        return {};
    // The odd shift keeps columns off the edges of a symmetric surface. One that still hits an edge only
    // loses points, or gains some outside the solid, which are dropped with the tetrahedra there.
    double const step = cell_per_size * rule.target / 2;
    lattice_frame const frame{surface.box.centre() + step * vec3{0.0137, 0.0291, 0.0073}, step};
    if (!is_worthwhile(surface, frame, rule.target))
        return {};

    auto const crossings = column_crossings(surface, frame, poll);
    margin const kept_free(surface, rule);
    std::vector<vec3> points;
    for (std::size_t i = 1; i < crossings.size(); ++i) {
        crossing const &from = crossings[i - 1], &to = crossings[i];
        if (!from.enters || to.enters || from.x != to.x || from.y != to.y)
            continue;
        for (int z = first_with_parity(from.z, from.x); z < to.z; z += 2) {
            poll.tick();
            if (vec3 const point = frame.to_space({double(from.x), double(from.y), double(z)});
                !kept_free.covers(point))
                points.push_back(point);
        }
    }
    return points;
}

double lattice_tet_count(double volume, double size) {
    double const cell = cell_per_size * size;
    return 12 * volume / (cell * cell * cell);
}

} // namespace meshkit::detail::tetra
