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

/// Elements up to this many times as long as a face is wide have angles of about 10 degrees or more. Longer
/// ones are slivers anyway, and not worth a share of a budget.
constexpr double fair_aspect = 5;

/// The triangles that narrow faces beside other narrow faces may have, with the grading round them, where
/// the target size alone gives the whole surface fewer.
constexpr double narrow_allowance = 20'000;

/// The share of the triangles that the target size alone gives the whole surface which narrow faces beside
/// wider ones may add. Their grading spreads over those faces, with several times their own triangles.
constexpr double wide_share = 0.25;

/// A thin wall may also be wide, and could ask for any number of elements, so it gets none below this.
double finest_size(size_rules const& rules) {
    return std::max(rules.minimum / 2, rules.target / 8);
}

double size_for_width(double width, size_rules const& rules) {
    return std::max(largest_aspect * width, finest_size(rules));
}

/// A row of balls along a segment, each as wide as an element of that size. A row of more balls than this
/// asks for far too many elements anyway, and its balls are wider instead.
size_source along(vec3 const& a, vec3 const& b, double size) {
    constexpr double longest_row = 1e9;
    double const count = std::min(std::ceil(distance(a, b) / size), longest_row);
    vec3 const step = (b - a) / count;
    return {a + step / 2, norm(step) / 2, size, step, static_cast<unsigned>(count)};
}

/// How far a point is from a corner at which the line of a feature edge and another line through the point
/// meet, or infinity where they do not.
double distance_to_tip(fitted_mesh const& fitted, unsigned h, unsigned v) {
    half_edge_mesh const& mesh = fitted.mesh();
    auto const& lines = fitted.surface().lines;
    feature_line const& own = lines[mesh.line(h)];
    if (own.is_loop())
        return infinity;
    double nearest = infinity;
    for (unsigned const e : mesh.edges_at(v))
        if (mesh.on_line(e) && mesh.line(e) != mesh.line(h))
            for (vec3 const& end : {lines[mesh.line(e)].points.front(), lines[mesh.line(e)].points.back()})
                if (end == own.points.front() || end == own.points.back())
                    nearest = std::min(nearest, distance(end, mesh.position(v)));
    return nearest;
}

/// The width of a face from a feature edge to a vertex on another line. Where the two lines meet, the face
/// is a wedge that asks, like the tip of a cone, for ever smaller elements; so near the tip it is taken to
/// keep the width that it has a little way off.
double width_across(fitted_mesh const& fitted, unsigned h, unsigned v) {
    half_edge_mesh const& mesh = fitted.mesh();
    double const width = distance_to_segment(mesh.position(v), mesh.start(h), mesh.end(h));
    double const tip_zone = 3 * finest_size(fitted.sizes().rules());
    double const from_tip = distance_to_tip(fitted, h, v);
    if (from_tip >= tip_zone)
        return width;
    return from_tip > 0 ? width * tip_zone / from_tip : infinity;
}

/// Looks across the triangle of a feature edge for another feature. A corner found there is a single point,
/// which may have any size that it needs; a line makes the edge a side of a narrow face.
std::optional<strip_side> look_across(fitted_mesh const& fitted, unsigned h,
                                      std::vector<size_source>& sources) {
    half_edge_mesh const& mesh = fitted.mesh();
    unsigned const across = mesh.apex(h);
    auto const opposite = fitted.role_of(across);
    if (opposite == fitted_mesh::role::free)
        return std::nullopt;
    vec3 const& apex = mesh.position(across);
    double const width = distance_to_segment(apex, mesh.start(h), mesh.end(h));
    bool const is_ear = mesh.on_line(mesh.next(h)) || mesh.on_line(mesh.previous(h));
    if (opposite == fitted_mesh::role::corner && !is_ear &&
        1.5 * width < worth_demanding * fitted.size(across))
        sources.push_back({apex, width, 1.5 * width});
    double beyond = 0;
    if (unsigned const twin = mesh.twin(h); twin != no_index)
        beyond = fitted.role_of(mesh.apex(twin)) == fitted_mesh::role::free
                     ? infinity
                     : width_across(fitted, h, mesh.apex(twin));
    return strip_side{h, mesh.length(h), width_across(fitted, h, across), beyond};
}

/// The size of a narrow face's elements where none may be below `floor`. One that would still be a sliver
/// gets what a thin wall would.
double strip_size(double width, double floor, size_rules const& rules) {
    double const size = std::max(largest_aspect * width, floor);
    return std::min(size <= fair_aspect * width ? size : size_for_width(width, rules), rules.target);
}

/// About how many triangles there are in a band of this length where the size grows at the gradation from
/// `size` over `depth`.
double graded_triangles(double length, double size, double depth, size_rules const& rules) {
    return 2 / equilateral_height * length * depth / (size * (size + rules.gradation * depth));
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

bool strip_side::beside_narrow(size_rules const& rules) const {
    return largest_aspect * beyond < rules.target;
}

/// Where a narrow face lies across the line, that face has a side of its own on the line, which counts the
/// triangles over there; so each side counts those of its own face, along it or graded in from the face
/// across, whichever are more. Elsewhere a side counts its own and those graded beyond the line, less those
/// that the target size would make there anyway. Each part falls as the floor rises, and so does the count.
/// Without gradation the size does not grow, and the count is past any budget.
double strip_triangles(strip_side const& side, double floor, size_rules const& rules) {
    double const size = strip_size(side.width, floor, rules);
    if (size == rules.target)
        return side.length / size;
    if (rules.gradation == 0)
        return infinity;
    double const size_across = strip_size(side.beyond, floor, rules);
    if (side.beyond > 0 && size_across < rules.target) {
        double const depth = std::min(side.width, (rules.target - size_across) / rules.gradation);
        return std::max(side.length / size, graded_triangles(side.length, size_across, depth, rules));
    }
    double const depth = std::min(side.beyond, (rules.target - size) / rules.gradation);
    return side.length / size +
           std::max(0.0, graded_triangles(side.length, size, depth, rules) - side.length / size_across);
}

/// Found by halving the range on a logarithmic scale, which finds the least floor since no count rises with
/// the floor. It is never above a thin wall's least size, so narrow faces never fare worse than thin walls
/// do.
double strip_floor(std::vector<strip_side> const& sides, bool beside_narrow, size_rules const& rules,
                   double lowest, double budget, poller& poll) {
    auto const fits = [&](double floor) {
        double triangles = 0;
        for (strip_side const& side : sides) {
            poll.tick();
            if (side.beside_narrow(rules) == beside_narrow)
                triangles += strip_triangles(side, floor, rules);
        }
        return triangles <= budget;
    };
    double high = finest_size(rules), low = std::min(lowest, high);
    if (!fits(high))
        return high;
    if (fits(low))
        return low;
    for (int halving = 0; halving < 30; ++halving) {
        double const middle = std::sqrt(low * high);
        (fits(middle) ? high : low) = middle;
    }
    return high;
}

proximity_sizer::proximity_sizer(reference_surface const& surface, poller& poll)
    : surface_(surface), poll_(poll) {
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
    area_ = mesh.area();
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

std::vector<size_source> proximity_sizer::demands(fitted_mesh const& fitted) {
    half_edge_mesh const& mesh = fitted.mesh();
    std::vector<size_source> sources;
    std::vector<strip_side> strips;
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        if (!mesh.has_triangle(t))
            continue;
        fitted.tick();
        size_wall(fitted, t, sources);
        for (unsigned const h : mesh.sides(t))
            if (mesh.on_line(h))
                if (auto const side = look_across(fitted, h, sources))
                    strips.push_back(*side);
    }
    if (strips.empty())
        return sources;
    size_rules const& rules = fitted.sizes().rules();
    double const at_target = 2 * area_ / (equilateral_height * rules.target * rules.target);
    double const noise = fitted.surface().noise;
    strip_floors floors{strip_floor(strips, true, rules, noise, std::max(narrow_allowance, at_target), poll_),
                        strip_floor(strips, false, rules, noise, wide_share * at_target, poll_)};
    // A finer mesh may show more of the narrow faces, and the least sizes then rise. They never fall, as the
    // demands made already stay.
    if (strip_floors_)
        floors = {std::max(floors.beside_narrow, strip_floors_->beside_narrow),
                  std::max(floors.beside_wide, strip_floors_->beside_wide)};
    strip_floors_ = floors;
    for (strip_side const& side : strips) {
        double const size = strip_size(
            side.width, side.beside_narrow(rules) ? floors.beside_narrow : floors.beside_wide, rules);
        if (size >= worth_demanding * fitted.edge_size(side.h))
            continue;
        // A face that gets a thin wall's size asks for it round the middle of the edge, as a wall does.
        sources.push_back(size < size_for_width(side.width, rules)
                              ? along(mesh.start(side.h), mesh.end(side.h), size)
                              : size_source{mesh.midpoint(side.h), mesh.length(side.h) / 2, size});
    }
    return sources;
}

} // namespace meshkit::detail::remesh
