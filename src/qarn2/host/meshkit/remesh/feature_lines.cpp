#include <qarn2/host/meshkit/remesh/feature_lines.hpp>

namespace meshkit::detail::remesh {
namespace {

/// Whether feature edges end, meet or bend sharply enough at a vertex for it to be a corner. Through noise,
/// a bend is a corner where the line read at its scale bends as sharply as an edge, and most sharply nearby.
void mark_line_corners(reference_surface& surface, surface_reading const& reading, double sharp_angle,
                       poller& poll) {
    half_edge_mesh const& mesh = surface.mesh;
    double const sharp_bend = std::min(sharp_angle, polygon_bend);
    std::vector<std::pair<double, unsigned>> read_through_noise;
    std::vector<unsigned> edges;
    for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
        poll.tick();
        edges.clear();
        for (unsigned const h : mesh.edges_at(v))
            if (mesh.on_line(h))
                edges.push_back(h);
        if (edges.size() != 2) {
            surface.corner[v] = surface.corner[v] || !edges.empty();
        } else if (reading.at_vertex(v) > 0) {
            if (double const bend = reading.bend(v, edges[0], edges[1]); bend > sharp_angle)
                read_through_noise.emplace_back(bend, v);
        } else {
            auto const direction = [&](unsigned h) {
                return mesh.position(mesh.other_end(h, v)) - mesh.position(v);
            };
            if (angle_between(-direction(edges[0]), direction(edges[1])) > sharp_bend)
                surface.corner[v] = true;
        }
    }
    for (unsigned const v : reading.strongest_bends(std::move(read_through_noise), poll))
        surface.corner[v] = true;
}

/// Follows untraced feature edges from a corner to the next corner.
feature_line trace_line(reference_surface& surface, unsigned v, unsigned h) {
    half_edge_mesh& mesh = surface.mesh;
    feature_line line{{v}, {mesh.position(v)}, {0}};
    while (true) {
        mesh.set_line(h, static_cast<unsigned>(surface.lines.size()));
        v = mesh.other_end(h, v);
        line.vertices.push_back(v);
        line.points.push_back(mesh.position(v));
        line.arcs.push_back(line.length() + mesh.length(h));
        if (surface.corner[v])
            return line;
        for (unsigned const onward : mesh.edges_at(v))
            if (mesh.line(onward) == untraced)
                h = onward;
    }
}

/// A loop without a corner gets one, to begin at.
void trace_lines(reference_surface& surface, poller& poll) {
    half_edge_mesh& mesh = surface.mesh;
    surface.lines.clear();
    std::vector<bool> on_lines(mesh.vertex_slots());
    for (unsigned const h : mesh.edges()) {
        poll.tick();
        if (mesh.on_line(h)) {
            mesh.set_line(h, untraced);
            on_lines[mesh.from(h)] = on_lines[mesh.to(h)] = true;
        }
    }
    for (bool const from_corners : {true, false})
        for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
            poll.tick();
            if (!on_lines[v])
                continue;
            for (unsigned const h : mesh.edges_at(v))
                if (mesh.line(h) == untraced && (surface.corner[v] || !from_corners)) {
                    surface.corner[v] = true;
                    surface.lines.push_back(trace_line(surface, v, h));
                }
        }
}

/// The places in a line's list of points at which it is not straight, with its two ends.
std::vector<std::size_t> bends_of(feature_line const& line, double noise) {
    std::vector<std::size_t> bends{0};
    for (std::size_t i = 1; i + 1 < line.points.size(); ++i)
        if (distance_to_segment(line.points[i], line.points[bends.back()], line.points[i + 1]) > noise)
            bends.push_back(i);
    bends.push_back(line.points.size() - 1);
    return bends;
}

/// A mild bend is shape beside a long straight piece, or on a line with few bends.
void mark_mild_corners(reference_surface& surface, feature_rules const& rules) {
    for (feature_line const& line : surface.lines) {
        auto const bends = bends_of(line, surface.noise);
        for (std::size_t i = 1; i + 1 < bends.size(); ++i) {
            vec3 const before = line.points[bends[i]] - line.points[bends[i - 1]];
            vec3 const after = line.points[bends[i + 1]] - line.points[bends[i]];
            bool const even =
                angle_between(before, after) < tessellation_bend && are_alike(norm(before), norm(after));
            bool const large = std::max(norm(before), norm(after)) > large_piece * rules.element_size;
            if (rules.keeps_all_bends_at(line.points[bends[i]]) || bends.size() - 1 <= few_pieces ||
                (large && !even))
                surface.corner[line.vertices[bends[i]]] = true;
        }
    }
}

} // namespace

void find_feature_lines(reference_surface& surface, feature_rules const& rules,
                        surface_reading const& reading, poller& poll) {
    mark_line_corners(surface, reading, rules.sharp_angle, poll);
    trace_lines(surface, poll);
    mark_mild_corners(surface, rules);
    trace_lines(surface, poll);
}

} // namespace meshkit::detail::remesh
