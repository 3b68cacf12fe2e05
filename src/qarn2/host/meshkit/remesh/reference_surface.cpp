#include <qarn2/host/meshkit/remesh/reference_surface.hpp>

#include <optional>

namespace meshkit::detail::remesh {
namespace {

/// The point of one triangle that is nearest to a given point.
struct foot {
    vec3 position;
    double squared_distance = infinity;
    unsigned triangle = no_index;
    unsigned side = no_index; ///< the half-edge that it lies on, if any
    bool at_start = false;    ///< of that half-edge
};

foot foot_on(reference_surface const& surface, unsigned t, vec3 const& p) {
    half_edge_mesh const& mesh = surface.mesh;
    vec3 const& normal = surface.normals[t];
    corner_points const corners = mesh.points(t);
    foot best;
    for (unsigned i = 0; i < 3; ++i) {
        vec3 const &start = corners[i], &end = corners[(i + 1) % 3];
        if (leftness(p, start, end, normal) >= 0)
            continue;
        unsigned const h = 3 * t + i;
        double const fraction = nearest_fraction(p, start, end);
        vec3 const position = fraction == 1 ? end : between(start, end, fraction);
        if (double const squared = squared_norm(position - p); squared < best.squared_distance)
            best = {position, squared, t, fraction == 1 ? mesh.next(h) : h, fraction == 0 || fraction == 1};
    }
    if (best.side != no_index)
        return best;
    double const height = dot(p - corners[0], normal);
    return {p - height * normal, height * height, t};
}

/// The nearest foot on the other triangles that hold a foot's point, as far as feature lines allow.
foot foot_beyond(reference_surface const& surface, foot const& here, vec3 const& p, bool& met_line) {
    half_edge_mesh const& mesh = surface.mesh;
    foot best;
    auto const cross_over = [&](unsigned h) {
        if (mesh.on_line(h)) {
            met_line = true;
            return false;
        }
        foot const candidate = foot_on(surface, mesh.triangle_of(mesh.twin(h)), p);
        if (candidate.squared_distance < best.squared_distance)
            best = candidate;
        return true;
    };
    met_line = false;
    if (!here.at_start) {
        cross_over(here.side);
        return best;
    }
    for (unsigned h = here.side; cross_over(h);) {
        h = mesh.next(mesh.twin(h));
        if (h == here.side)
            return best;
    }
    for (unsigned h = mesh.previous(here.side); cross_over(h);)
        h = mesh.previous(mesh.twin(h));
    return best;
}

/// The point on the line through p along the smooth normal, found by walking across the side beyond which
/// the line meets the plane of the triangle it is in, as far as a line of a smooth surface would go.
std::optional<surface_point> along_normal(reference_surface const& surface, vec3 const& p, unsigned start) {
    half_edge_mesh const& mesh = surface.mesh;
    constexpr int longest_walk = 64;
    vec3 const& along = surface.smoothed_normal(start);
    unsigned t = start;
    for (int step = 0; step < longest_walk; ++step) {
        vec3 const& normal = surface.normals[t];
        double const slope = dot(along, normal);
        if (!(std::abs(slope) > 1e-3))
            break;
        vec3 const q = p + dot(mesh.start(3 * t) - p, normal) / slope * along;
        unsigned exit = no_index;
        double most_outside = 0;
        for (unsigned const h : mesh.sides(t))
            if (double const outside = -leftness(q, mesh.start(h), mesh.end(h), normal) / mesh.length(h);
                outside > most_outside) {
                most_outside = outside;
                exit = h;
            }
        if (exit == no_index)
            return surface_point{q, t, false};
        if (mesh.twin(exit) == no_index || mesh.on_line(exit))
            break;
        t = mesh.triangle_of(mesh.twin(exit));
    }
    return std::nullopt;
}

} // namespace

vec3 feature_line::point_at(double arc) const {
    std::size_t const i = std::upper_bound(arcs.begin() + 1, arcs.end() - 1, arc) - arcs.begin();
    return between(points[i - 1], points[i], (arc - arcs[i - 1]) / (arcs[i] - arcs[i - 1]));
}

surface_point reference_surface::project(vec3 const& p, unsigned start) const {
    if (noise_height(start) > 0)
        if (auto const found = along_normal(*this, p, start))
            return *found;
    if (flat[start])
        return {p, start, false};
    foot here = foot_on(*this, start, p);
    while (here.side != no_index) {
        bool met_line = false;
        foot const beyond = foot_beyond(*this, here, p, met_line);
        if (!(beyond.squared_distance < here.squared_distance))
            return {here.position, here.triangle, met_line};
        here = beyond;
    }
    return {here.position, here.triangle, false};
}

} // namespace meshkit::detail::remesh
