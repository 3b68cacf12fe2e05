#include <qarn2/host/meshkit/remesh/proximity_sizes.hpp>

namespace meshkit::detail::remesh {
namespace {

/// Elements up to this many times as long as a wall is thick, or a face wide, still have fair angles.
constexpr double largest_aspect = 2.1;

/// A demand is made only if it is below this fraction of the present size, as it costs a new mesh.
constexpr double worth_demanding = 0.92;

/// Sides that open more widely than this make a wedge, whose elements are no better for being smaller.
constexpr double wall_opening = 10 * degree;

/// Sides that open more widely than this stay clear of each other at any size that curvature allows.
constexpr double crossing_opening = 30 * degree;

/// Something thin may also be long and could ask for any number of elements, so it gets none below this.
double finest_size(size_rules const& rules) {
    return std::max(rules.minimum / 2, rules.target / 8);
}

double size_for_width(double width, size_rules const& rules) {
    return std::max(largest_aspect * width, finest_size(rules));
}

/// Looks across the triangle of a feature edge for another feature. A corner found there is a single point,
/// which may have any size that it needs.
void size_strip(fitted_mesh const& fitted, unsigned h, std::vector<size_source>& sources) {
    half_edge_mesh const& mesh = fitted.mesh();
    auto const opposite = fitted.role_of(mesh.apex(h));
    if (opposite == fitted_mesh::role::free)
        return;
    vec3 const& apex = mesh.position(mesh.apex(h));
    double const width = distance_to_segment(apex, mesh.start(h), mesh.end(h));
    bool const is_ear = mesh.on_line(mesh.next(h)) || mesh.on_line(mesh.previous(h));
    if (opposite == fitted_mesh::role::corner && !is_ear &&
        1.5 * width < worth_demanding * fitted.size(mesh.apex(h)))
        sources.push_back({apex, width, 1.5 * width});
    if (double const size = size_for_width(width, fitted.sizes().rules());
        size < worth_demanding * fitted.edge_size(h))
        sources.push_back({mesh.midpoint(h), mesh.length(h) / 2, size});
}

/// How far along a ray it enters a box; infinite if it misses.
double entry_distance(vec3 const& origin, vec3 const& direction, box3 const& box) {
    double entry = 0, exit = infinity;
    for (int axis = 0; axis < 3; ++axis) {
        double const low = box.low[axis] - origin[axis], high = box.high[axis] - origin[axis];
        if (direction[axis] != 0) {
            entry = std::max(entry, (direction[axis] > 0 ? low : high) / direction[axis]);
            exit = std::min(exit, (direction[axis] > 0 ? high : low) / direction[axis]);
        } else if (low > 0 || high < 0) {
            return infinity;
        }
    }
    return entry <= exit ? entry : infinity;
}

} // namespace

proximity_sizer::proximity_sizer(reference_surface const& surface, poller& poll) : surface_(surface) {
    half_edge_mesh const& mesh = surface.mesh;
    vec3 const margin{surface.noise, surface.noise, surface.noise};
    triangles_ = box_tree(
        mesh.triangle_slots(),
        [&](unsigned t) {
            box_tree::bounds item;
            for (vec3 const& corner : mesh.points(t)) {
                item.box.add(corner - margin);
                item.box.add(corner + margin);
            }
            return item;
        },
        &poll);
    poll.ask();
    double const volume = mesh.enclosed_volume();
    material_side_ = (volume < 0) - (volume > 0);
}

/// The distance to a part of the surface that faces the other way, to within the angle `opening`. It is
/// sought along the normal, or against it for a negative reach, and is infinite where there is none within
/// reach.
double proximity_sizer::clearance(surface_point const& from, double reach, double opening) const {
    half_edge_mesh const& mesh = surface_.mesh;
    vec3 const &origin = from.position, &normal = surface_.smoothed_normal(from.triangle);
    vec3 const direction = reach > 0 ? normal : -normal;
    double const limit = std::abs(reach), facing = std::cos(opening);
    double const found = triangles_.minimum(
        limit, [&](box_tree::bounds const& group) { return entry_distance(origin, direction, group.box); },
        [&](unsigned t) {
            vec3 const& other = surface_.normals[t];
            if (dot(surface_.smoothed_normal(t), normal) > -facing)
                return infinity;
            double const along = dot(mesh.start(3 * t) - origin, other) / dot(direction, other);
            for (unsigned const h : mesh.sides(t))
                if (along <= 0 || leftness(origin + along * direction, mesh.start(h), mesh.end(h), other) <
                                      -surface_.noise * mesh.length(h))
                    return infinity;
            return along;
        });
    return found < limit ? found : infinity;
}

void proximity_sizer::size_wall(fitted_mesh const& fitted, unsigned t,
                                std::vector<size_source>& sources) const {
    corner_points const points = fitted.mesh().points(t);
    vec3 const centre = centroid(points);
    surface_point const below = surface_.project(centre, fitted.mesh().host(t));
    vec3 const& normal = surface_.normals[below.triangle];
    size_rules const& rules = fitted.sizes().rules();
    double const present = worth_demanding * fitted.edge_size(3 * t);

    double size = infinity;
    if (material_side_ != 0 && finest_size(rules) < present)
        size =
            size_for_width(clearance(below, material_side_ * present / largest_aspect, wall_opening), rules);

    // A triangle that cuts across a curved face must leave most of the room to the next wall.
    if (double const sag = dot(centre - below.position, normal); std::abs(sag) > surface_.noise) {
        double const room = clearance(below, 2 * sag, crossing_opening);
        size = std::min(size, fitted.edge_size(3 * t) * std::max(0.3, std::sqrt(room / (4 * std::abs(sag)))));
    }
    size = std::max(size, finest_size(rules));
    if (size < present)
        sources.push_back(covering(points, size));
}

std::vector<size_source> proximity_sizer::demands(fitted_mesh const& fitted) const {
    half_edge_mesh const& mesh = fitted.mesh();
    std::vector<size_source> sources;
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        if (!mesh.has_triangle(t))
            continue;
        fitted.tick();
        size_wall(fitted, t, sources);
        for (unsigned const h : mesh.sides(t))
            if (mesh.on_line(h))
                size_strip(fitted, h, sources);
    }
    return sources;
}

} // namespace meshkit::detail::remesh
