#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/features.hpp>

namespace meshkit::detail::remesh {
namespace {

/// The mark of a feature edge until its line has been traced.
constexpr unsigned untraced = no_index - 1;

/// Circles are tessellated with 60 sides or more, so evenly spaced bends below this are never shape.
constexpr double tessellation_bend = 6.1 * degree;

/// A polygon of up to 36 sides is meant as one.
constexpr double polygon_bend = 9.9 * degree;

/// Between facets that are not both triangles, a fold this strong is shape wherever it is.
constexpr double strong_bend = 25 * degree;

/// A curved face or line is tessellated into more pieces than this.
constexpr unsigned few_pieces = 4;

/// A flat or straight piece this many elements across is shape, and keeping its ends costs no quality.
constexpr double large_piece = 2;

bool are_alike(double a, double b) {
    return std::max(a, b) < 1.3 * std::min(a, b);
}

void mark_sharp_edges(reference_surface& surface, clean_input const& input, double patch_angle) {
    half_edge_mesh& mesh = surface.mesh;
    std::size_t hard_edges_found = 0;
    for (unsigned const h : mesh.edges()) {
        bool const hard = input.hard_edges.count(edge_key(mesh.node(mesh.from(h)), mesh.node(mesh.to(h))));
        hard_edges_found += hard;
        if (hard || mesh.twin(h) == no_index || surface.fold_angle(h) > patch_angle + 1e-6)
            mesh.set_line(h, untraced);
    }
    require(hard_edges_found == input.hard_edges.size(), bad_input);
}

/// The largest triangles come first, as their planes are known best.
partition flat_facets(reference_surface const& surface) {
    half_edge_mesh const& mesh = surface.mesh;
    std::vector<unsigned> seeds = all_triangles(mesh);
    std::vector<double> areas;
    for (unsigned const t : seeds)
        areas.push_back(norm(area_normal(mesh.points(t))));
    std::stable_sort(seeds.begin(), seeds.end(), [&](unsigned a, unsigned b) { return areas[a] > areas[b]; });
    return grow_parts(mesh, seeds, [&](unsigned seed, unsigned h) {
        vec3 const offset = mesh.position(mesh.apex(mesh.twin(h))) - mesh.start(3 * seed);
        return !mesh.on_line(h) && std::abs(dot(offset, surface.normals[seed])) <= surface.noise;
    });
}

unsigned line_count(half_edge_mesh const& mesh, unsigned v) {
    unsigned count = 0;
    for (unsigned const h : mesh.edges_at(v))
        count += mesh.on_line(h);
    return count;
}

/// At a tip the normals spread widely, or much further than the single folds there account for.
bool is_tip(reference_surface const& surface, unsigned v) {
    half_edge_mesh const& mesh = surface.mesh;
    vec3 mean;
    double strongest_fold = 0, spread = 0;
    for (unsigned const h : mesh.leaving(v)) {
        mean += angle_between(mesh.end(h) - mesh.start(h), mesh.position(mesh.apex(h)) - mesh.start(h)) *
                surface.normal_at(h);
        if (!mesh.on_line(h))
            strongest_fold = std::max(strongest_fold, surface.fold_angle(h));
    }
    for (unsigned const h : mesh.leaving(v))
        spread = std::max(spread, 2 * angle_between(mean, surface.normal_at(h)));
    return spread > 60 * degree || spread > std::max(polygon_bend, 3 * strongest_fold);
}

/// Decides which of the folds inside the patches are creases.
class crease_finder {
public:
    crease_finder(reference_surface& surface, double element_size)
        : surface_(surface), mesh_(surface.mesh), element_size_(element_size), facets_(surface.facets.count) {
        for (unsigned t = 0; t < mesh_.triangle_slots(); ++t) {
            facet& owner = facets_[surface.facets.part_of[t]];
            owner.triangles.push_back(t);
            owner.area += norm(area_normal(mesh_.points(t)));
        }
        for (unsigned v = 0; v < mesh_.vertex_slots(); ++v)
            anchored_.push_back(surface.tip[v] || line_count(mesh_, v) > 0);
    }

    void mark() {
        mark_folds([&](unsigned h) { return is_crease(h); });
        partition const regions = parts_between_lines(mesh_);
        std::vector<unsigned> facet_count(regions.count);
        for (facet const& f : facets_)
            ++facet_count[regions.part_of[f.triangles.front()]];
        mark_folds([&](unsigned h) { return facet_count[regions.at(h)] <= few_pieces && is_visible(h); });
    }

private:
    struct facet {
        std::vector<unsigned> triangles;
        double area = 0;
    };

    template <class Test>
    void mark_folds(Test const& test) {
        for (unsigned const h : mesh_.edges())
            if (!mesh_.on_line(h) && surface_.is_fold(h) && test(h))
                mesh_.set_line(h, untraced);
    }

    /// Coordinates that have been through single precision make folds below this.
    bool is_visible(unsigned h) const { return surface_.fold_angle(h) > 1e-4; }

    bool is_crease(unsigned h) const {
        double const angle = surface_.fold_angle(h);
        if (angle > polygon_bend && anchored_[mesh_.from(h)] && anchored_[mesh_.to(h)])
            return true;
        facet const &left = facets_[surface_.facets.at(h)],
                    &right = facets_[surface_.facets.at(mesh_.twin(h))];
        if (left.triangles.size() == 1 && right.triangles.size() == 1)
            return is_broad_triangle(left) && is_broad_triangle(right) && is_visible(h);
        if (!is_visible(h) || (angle < tessellation_bend && are_alike(left.area, right.area)))
            return false;
        return angle > strong_bend || reaches_far(left, h) || reaches_far(right, h);
    }

    /// Doubly curved faces are tessellated into triangles, so more is asked of those.
    bool is_broad_triangle(facet const& f) const {
        corner_points const points = mesh_.points(f.triangles.front());
        return !is_degenerate(points, 2 * large_piece * element_size_) &&
               shape_of(points) > std::sin(15 * degree);
    }

    bool reaches_far(facet const& f, unsigned h) const {
        vec3 const along = unit(mesh_.end(h) - mesh_.start(h));
        for (unsigned const t : f.triangles)
            for (vec3 const& p : mesh_.points(t))
                if (norm(cross(along, p - mesh_.start(h))) > large_piece * element_size_)
                    return true;
        return false;
    }

    reference_surface const& surface_;
    half_edge_mesh& mesh_;
    double element_size_;
    std::vector<facet> facets_;
    std::vector<bool> anchored_;
};

std::vector<bool> flat_triangles(reference_surface const& surface) {
    half_edge_mesh const& mesh = surface.mesh;
    std::vector<bool> enclosed(surface.facets.count, true), flat;
    for (unsigned h = 0; h < mesh.half_edge_slots(); ++h)
        if (!mesh.on_line(h) && surface.is_fold(h))
            enclosed[surface.facets.at(h)] = false;
    for (unsigned const facet : surface.facets.part_of)
        flat.push_back(enclosed[facet]);
    return flat;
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
void trace_lines(reference_surface& surface) {
    half_edge_mesh& mesh = surface.mesh;
    surface.lines.clear();
    for (unsigned const h : mesh.edges())
        if (mesh.on_line(h))
            mesh.set_line(h, untraced);
    for (bool const from_corners : {true, false})
        for (unsigned v = 0; v < mesh.vertex_slots(); ++v)
            for (unsigned const h : mesh.edges_at(v))
                if (mesh.line(h) == untraced && (surface.corner[v] || !from_corners)) {
                    surface.corner[v] = true;
                    surface.lines.push_back(trace_line(surface, v, h));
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

/// Does for the bends of the lines what `crease_finder` does for folds.
void mark_mild_corners(reference_surface& surface, double element_size) {
    for (feature_line const& line : surface.lines) {
        auto const bends = bends_of(line, surface.noise);
        for (std::size_t i = 1; i + 1 < bends.size(); ++i) {
            vec3 const before = line.points[bends[i]] - line.points[bends[i - 1]];
            vec3 const after = line.points[bends[i + 1]] - line.points[bends[i]];
            bool const even =
                angle_between(before, after) < tessellation_bend && are_alike(norm(before), norm(after));
            bool const large = std::max(norm(before), norm(after)) > large_piece * element_size;
            if (bends.size() - 1 <= few_pieces || (large && !even))
                surface.corner[line.vertices[bends[i]]] = true;
        }
    }
}

bool lines_make_corner(half_edge_mesh const& mesh, unsigned v, double sharp_bend) {
    std::vector<vec3> directions;
    for (unsigned const h : mesh.edges_at(v))
        if (mesh.on_line(h))
            directions.push_back(mesh.position(mesh.other_end(h, v)) - mesh.position(v));
    if (directions.size() != 2)
        return !directions.empty();
    return angle_between(-directions[0], directions[1]) > sharp_bend;
}

void mark_plain_corners(reference_surface& surface, clean_input const& input, double patch_angle) {
    half_edge_mesh const& mesh = surface.mesh;
    for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
        bool const pinched = mesh.node(v) != v;
        surface.corner.push_back(pinched || surface.tip[v] || input.hard_nodes[mesh.node(v)] ||
                                 lines_make_corner(mesh, v, std::min(patch_angle + 1e-6, polygon_bend)));
        if (pinched)
            surface.corner[mesh.node(v)] = true;
    }
}

} // namespace

reference_surface find_features(clean_input const& input, double patch_angle, double element_size) {
    reference_surface surface{half_edge_mesh(input.points, input.triangles), input.noise};
    half_edge_mesh const& mesh = surface.mesh;
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t)
        surface.normals.push_back(unit(area_normal(mesh.points(t))));

    mark_sharp_edges(surface, input, patch_angle);
    surface.patches = parts_between_lines(mesh);
    surface.facets = flat_facets(surface);
    for (unsigned v = 0; v < mesh.vertex_slots(); ++v)
        surface.tip.push_back(mesh.has_vertex(v) && line_count(mesh, v) == 0 && is_tip(surface, v));
    crease_finder(surface, element_size).mark();
    surface.flat = flat_triangles(surface);

    mark_plain_corners(surface, input, patch_angle);
    trace_lines(surface);
    mark_mild_corners(surface, element_size);
    trace_lines(surface);
    return surface;
}

} // namespace meshkit::detail::remesh
