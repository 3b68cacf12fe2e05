#include <qarn2/host/meshkit/remesh/fitted_mesh.hpp>

namespace meshkit::detail::remesh {
namespace {

/// The cosine of the angle by which a triangle may tilt against the surface: 45 degrees, which lets it lie
/// across the strongest fold inside a patch.
constexpr double least_alignment = 0.707;

/// The same for the surface under a triangle's sides: 66 degrees, so that three triangles can go round the
/// tip of a slender cone, but fewer cannot.
constexpr double least_side_alignment = 0.4;

/// However noisy the surface, no triangle stands square to it.
constexpr double least_noisy_alignment = 0.02;

/// The cosine of 20 degrees, a tilt that needs no closer look.
constexpr double close_alignment = 0.94;

/// How far a triangle's centre may be from the surface, in element sizes. Those round a cone's tip need most.
constexpr double largest_gap = 0.2;

/// A triangle this much smaller than its size lies in the plane of any reference triangle near it, however
/// the surface curves at that size.
constexpr double fine_detail = 1.0 / 4;

/// Whether a triangle lies so far from the surface, for its width, that the surface may curl round it.
bool is_deep_cut(corner_points const& points, double gap) {
    return gap * longest_side(points) > 0.15 * norm(area_normal(points));
}

/// Whether the angles opposite an edge sum to more than a half turn, by enough that rounding cannot decide
/// it.
bool violates_delaunay(half_edge_mesh const& mesh, unsigned h) {
    vec3 const &a = mesh.start(h), &b = mesh.end(h);
    vec3 const &c = mesh.position(mesh.apex(h)), &d = mesh.position(mesh.apex(mesh.twin(h)));
    double const cos_c = dot(a - c, b - c), cos_d = dot(a - d, b - d);
    if (cos_c >= 0 && cos_d >= 0)
        return false;
    double const sin_c = norm(cross(a - c, b - c)), sin_d = norm(cross(a - d, b - d));
    return cos_c * sin_d + sin_c * cos_d < -1e-5 * (sin_c * sin_d + std::abs(cos_c * sin_d));
}

std::size_t spare_vertices(half_edge_mesh const& mesh) {
    return mesh.vertex_slots() / 64 + 1024;
}

} // namespace

fitted_mesh::fitted_mesh(reference_surface const& surface, size_field const& sizes, unsigned most_vertices,
                         poller& poll)
    : surface_(&surface), sizes_(&sizes), poll_(&poll), most_vertices_(most_vertices),
      mesh_(surface.mesh, spare_vertices(surface.mesh), 2 * spare_vertices(surface.mesh), &poll) {
    // Resampling a fine input mostly only takes vertices away, so a little room spares copying the whole
    // mesh for the few that it makes.
    vertices_.reserve(mesh_.vertex_slots() + spare_vertices(surface.mesh));
    vertices_.resize(mesh_.vertex_slots());
    for (feature_line const& line : surface.lines)
        for (std::size_t i = 1; i + 1 < line.vertices.size(); ++i)
            vertices_[line.vertices[i]] = {role::on_line, no_index, line.arcs[i]};
    for (unsigned v = 0; v < mesh_.vertex_slots(); ++v) {
        tick();
        vertices_[v].origin = v;
        if (surface.corner[v])
            vertices_[v].kind = role::corner;
        if (mesh_.has_vertex(v))
            vertices_[v].size = sizes.at(mesh_.position(v));
    }
}

std::pair<double, double> fitted_mesh::arcs_of(unsigned h) const {
    feature_line const& line = surface_->lines[mesh_.line(h)];
    auto const arc = [&](unsigned v, unsigned other) {
        if (role_of(v) != role::corner)
            return vertices_[v].arc;
        bool const at_front = line.is_loop() ? vertices_[other].arc < line.length() / 2
                                             : vertices_[v].origin == line.vertices.front();
        return at_front ? 0 : line.length();
    };
    return {arc(mesh_.from(h), mesh_.to(h)), arc(mesh_.to(h), mesh_.from(h))};
}

std::optional<fitted_mesh::place> fitted_mesh::place_near(unsigned v, vec3 const& p) const {
    if (role_of(v) == role::free) {
        surface_point const found = surface_->project(p, host_at(*mesh_.leaving(v)));
        return found.at_line ? std::nullopt : std::optional(place{found.position});
    }
    if (role_of(v) == role::on_line)
        for (unsigned const h : mesh_.edges_at(v)) {
            if (!mesh_.on_line(h))
                continue;
            double const fraction =
                nearest_fraction(p, mesh_.position(v), mesh_.position(mesh_.other_end(h, v)));
            if (fraction == 0)
                continue;
            auto const [start, end] = arcs_of(h);
            double const arc =
                vertices_[v].arc + std::min(fraction, 0.5) * (mesh_.from(h) == v ? end - start : start - end);
            return place{surface_->lines[mesh_.line(h)].point_at(arc), arc};
        }
    return std::nullopt;
}

bool fitted_mesh::faces_like(corner_points const& points, unsigned host, double alignment) const {
    vec3 const normal = area_normal(points);
    double const longest = longest_side(points);
    double const upright = dot(normal, surface_->smoothed_normal(host));
    // Corners on a noisy surface tilt a small triangle by as much as the noise does over its size: the cosine
    // of the sum of the two angles.
    if (double const noise = surface_->noise_height(host); noise > 0) {
        double const slope = 2 * noise / longest, secant = std::sqrt(1 + slope * slope);
        alignment = std::max(least_noisy_alignment,
                             (alignment - std::sqrt(1 - alignment * alignment) * slope) / secant);
    }
    return upright > surface_->noise * longest &&
           upright * upright > alignment * alignment * squared_norm(normal);
}

unsigned fitted_mesh::fitting_host(corner_points const& points, unsigned host, double size) const {
    vec3 const centre = centroid(points);
    surface_point const below = surface_->project(centre, host);
    // Noise is no gap, for a triangle that spans it.
    double const gap =
        std::max(0.0, distance(centre, below.position) - surface_->noise_height(below.triangle));
    if (gap > largest_gap * size || !faces_like(points, below.triangle, least_alignment))
        return no_index;
    if (!is_deep_cut(points, gap))
        return below.triangle;
    for (int i = 0; i < 3; ++i) {
        vec3 const middle = between(points[i], points[(i + 1) % 3], 0.5);
        if (!faces_like(points, surface_->project(middle, below.triangle).triangle, least_side_alignment))
            return no_index;
    }
    return below.triangle;
}

bool fitted_mesh::fits(corner_points const& points, unsigned host, double size) const {
    return fitting_host(points, host, size) != no_index;
}

fitted_mesh::edited_host fitted_mesh::host_after_edit(corner_points const& points, unsigned host,
                                                      double size) {
    if (quick_fine_edits_ && longest_side(points) <= fine_detail * size)
        return {plainly_fits(points, host) ? host : no_index, false};
    last_edit_was_quick_ = false;
    return {fitting_host(points, host, size), true};
}

void fitted_mesh::take_host(unsigned t, edited_host const& found) {
    mesh_.set_host(t, found.host);
    if (stale_.size() <= t)
        stale_.resize(mesh_.triangle_slots());
    if (!found.exact && !stale_[t])
        stale_list_.push_back(t);
    stale_[t] = !found.exact;
}

void fitted_mesh::refresh_stale_hosts() {
    for (unsigned const t : stale_list_)
        if (stale_[t]) {
            tick();
            stale_[t] = false;
            if (mesh_.has_triangle(t))
                find_host(t);
        }
    stale_list_.clear();
}

void fitted_mesh::set_quick_fine_edits(bool quick) {
    quick_fine_edits_ = quick;
    if (!quick)
        refresh_stale_hosts();
}

/// A quick test against a host that may be a little out of date. It passes most triangles that fit.
bool fitted_mesh::plainly_fits(corner_points const& points, unsigned host) const {
    double const gap =
        dot(centroid(points) - surface_->mesh.start(3 * host), surface_->smoothed_normal(host));
    return faces_like(points, host, close_alignment) &&
           !is_deep_cut(points, std::max(0.0, std::abs(gap) - surface_->noise_height(host)));
}

/// Whether the triangle from a half-edge to a point fits.
bool fitted_mesh::fan_fits(unsigned h, vec3 const& p) const {
    return fits({mesh_.start(h), mesh_.end(h), p}, host_at(h), edge_size(h));
}

void fitted_mesh::find_host(unsigned t) {
    if (!surface_->flat[mesh_.host(t)])
        mesh_.set_host(t, surface_->project(centroid(mesh_.points(t)), mesh_.host(t)).triangle);
}

unsigned fitted_mesh::adopt(unsigned v, role kind, double arc) {
    tick();
    require(v < most_vertices_, too_many_elements);
    vertices_.push_back({kind, no_index, arc, sizes_->at(mesh_.position(v))});
    return v;
}

unsigned fitted_mesh::adopt_and_refit(unsigned v, role kind, double arc) {
    for (unsigned const h : mesh_.leaving(v))
        find_host(mesh_.triangle_of(h));
    return adopt(v, kind, arc);
}

unsigned fitted_mesh::split_line_exactly(unsigned h, double arc) {
    hosts_are_current_ = false;
    return adopt(mesh_.split_edge(h, surface_->lines[mesh_.line(h)].point_at(arc)), role::on_line, arc);
}

unsigned fitted_mesh::split_fold_exactly(unsigned h) {
    hosts_are_current_ = false;
    return adopt(mesh_.split_edge(h, mesh_.midpoint(h)), role::free);
}

unsigned fitted_mesh::split_in_middle(unsigned h) {
    if (mesh_.on_line(h)) {
        auto const [start, end] = arcs_of(h);
        double const arc = (start + end) / 2;
        unsigned const v = split_edge(h, surface_->lines[mesh_.line(h)].point_at(arc));
        if (v != no_index)
            vertices_[v] = {role::on_line, no_index, arc, size(v)};
        return v;
    }
    surface_point const middle = surface_->project(mesh_.midpoint(h), host_at(h));
    return middle.at_line ? no_index : split_edge(h, middle.position);
}

unsigned fitted_mesh::split_edge(unsigned h, vec3 const& p) {
    for (unsigned const side : {h, mesh_.twin(h)})
        if (side != no_index && !(fan_fits(mesh_.next(side), p) && fan_fits(mesh_.previous(side), p)))
            return no_index;
    return adopt_and_refit(mesh_.split_edge(h, p), role::free);
}

unsigned fitted_mesh::split_triangle(unsigned t, vec3 const& p) {
    for (unsigned const h : mesh_.sides(t))
        if (!fan_fits(h, p))
            return no_index;
    return adopt_and_refit(mesh_.split_triangle(t, p), role::free);
}

bool fitted_mesh::collapse(unsigned h, unsigned removed, double longest) {
    tick();
    if (role_of(removed) != (mesh_.on_line(h) ? role::on_line : role::free))
        return false;
    unsigned const kept = mesh_.other_end(h, removed);
    vec3 const& target = mesh_.position(kept);
    for (unsigned const edge : mesh_.edges_at(removed)) {
        unsigned const v = mesh_.other_end(edge, removed);
        double const limit = longest * (size(v) + size(kept)) / 2;
        if (distance(target, mesh_.position(v)) > limit && mesh_.length(edge) <= limit)
            return false;
    }
    // The triangles that change are tested with their corners in their own order, so that the hosts found
    // are those that `find_host` would find afterwards.
    new_hosts_.clear();
    last_edit_was_quick_ = true;
    for (unsigned const edge : mesh_.leaving(removed)) {
        if (mesh_.to(edge) == kept || mesh_.apex(edge) == kept)
            continue;
        unsigned const t = mesh_.triangle_of(edge);
        corner_points points = mesh_.points(t);
        points[edge % 3] = target;
        edited_host const found = host_after_edit(points, mesh_.host(t), edge_size(mesh_.next(edge)));
        if (found.host == no_index)
            return false;
        new_hosts_.emplace_back(t, found);
    }
    if (!mesh_.can_collapse(h))
        return false;
    mesh_.collapse(h, removed);
    for (unsigned const edge : mesh_.leaving(kept)) {
        unsigned const t = mesh_.triangle_of(edge);
        auto const found = std::find_if(new_hosts_.begin(), new_hosts_.end(),
                                        [&](auto const& entry) { return entry.first == t; });
        if (found != new_hosts_.end())
            take_host(t, found->second);
        else if (!hosts_are_current_)
            find_host(t);
    }
    return true;
}

bool fitted_mesh::flip(unsigned h) {
    if (!mesh_.can_flip(h))
        return false;
    unsigned const g = mesh_.twin(h);
    vec3 const &a = mesh_.start(h), &b = mesh_.end(h);
    vec3 const &c = mesh_.position(mesh_.apex(h)), &d = mesh_.position(mesh_.apex(g));
    // The two triangles as the flip leaves them, with their corners in their own order.
    auto const after = [&](unsigned side, vec3 const& start, vec3 const& next, vec3 const& previous) {
        corner_points points;
        points[side % 3] = start;
        points[mesh_.next(side) % 3] = next;
        points[mesh_.previous(side) % 3] = previous;
        return points;
    };
    edited_host const h_host = host_after_edit(after(h, d, c, a), host_at(h), edge_size(mesh_.previous(h)));
    if (h_host.host == no_index)
        return false;
    edited_host const g_host = host_after_edit(after(g, c, d, b), host_at(g), edge_size(mesh_.previous(g)));
    if (g_host.host == no_index)
        return false;
    mesh_.flip(h);
    take_host(mesh_.triangle_of(h), h_host);
    take_host(mesh_.triangle_of(g), g_host);
    return true;
}

bool fitted_mesh::move(unsigned v, place const& to) {
    for (unsigned const h : mesh_.leaving(v)) {
        corner_points const points{to.position, mesh_.end(h), mesh_.position(mesh_.apex(h))};
        if (!plainly_fits(points, host_at(h)) && !fan_fits(mesh_.next(h), to.position))
            return false;
    }
    mesh_.move(v, to.position);
    hosts_are_current_ = false;
    vertices_[v].arc = to.arc;
    return true;
}

void fitted_mesh::refresh(unsigned v) {
    vertices_[v].size = sizes_->at(mesh_.position(v));
    for (unsigned const h : mesh_.leaving(v))
        find_host(mesh_.triangle_of(h));
}

void fitted_mesh::refresh() {
    for (unsigned v = 0; v < mesh_.vertex_slots(); ++v)
        if (mesh_.has_vertex(v)) {
            tick();
            vertices_[v].size = sizes_->at(mesh_.position(v));
        }
    refresh_hosts();
}

void fitted_mesh::refresh_hosts() {
    for (unsigned t = 0; t < mesh_.triangle_slots(); ++t)
        if (mesh_.has_triangle(t)) {
            tick();
            find_host(t);
        }
    hosts_are_current_ = true;
    stale_.clear();
    stale_list_.clear();
}

void fitted_mesh::reserve(std::size_t vertices) {
    // A split makes at most two triangles.
    mesh_.reserve(mesh_.vertex_slots() + vertices, mesh_.triangle_slots() + 2 * vertices);
    vertices_.reserve(mesh_.vertex_slots() + vertices);
}

std::vector<unsigned> fitted_mesh::compact() {
    refresh_stale_hosts();
    stale_.clear();
    std::vector<unsigned> number = mesh_.compact(poll_);
    std::vector<vertex> kept(mesh_.vertex_slots());
    for (unsigned v = 0; v < number.size(); ++v) {
        tick();
        if (number[v] != no_index)
            kept[number[v]] = vertices_[v];
    }
    vertices_ = std::move(kept);
    return number;
}

void fitted_mesh::make_delaunay(unsigned v, flips allowed) {
    for (unsigned const h : mesh_.leaving(v))
        pending_flips_.insert(pending_flips_.end(), {h, mesh_.next(h)});
    flip_pending(allowed);
}

void fitted_mesh::make_delaunay(flips allowed) {
    for (unsigned const h : mesh_.edges()) {
        pending_flips_.push_back(h);
        flip_pending(allowed);
    }
}

void fitted_mesh::flip_pending(flips allowed) {

    // In exact arithmetic the flips come to an end (Dyer, Zhang and Möller, Delaunay mesh construction,
    // 2007).
    for (std::size_t flips_left = mesh_.half_edge_slots(); !pending_flips_.empty() && flips_left > 0;) {
        tick();
        unsigned const h = pending_flips_.back(), g = mesh_.twin(h);
        pending_flips_.pop_back();
        if (mesh_.on_line(h) || (allowed == flips::within_facets && facet_at(h) != facet_at(g)) ||
            !violates_delaunay(mesh_, h))
            continue;
        if (allowed == flips::anywhere ? !flip(h) : !flip_in_facet(h))
            continue;
        --flips_left;
        pending_flips_.insert(pending_flips_.end(),
                              {mesh_.next(h), mesh_.previous(h), mesh_.next(g), mesh_.previous(g)});
    }
    pending_flips_.clear();
}

/// Leaves the hosts alone, which tell the facet.
bool fitted_mesh::flip_in_facet(unsigned h) {
    for (unsigned const side : {h, mesh_.twin(h)})
        if (!faces_like(mesh_.flipped_points(side), host_at(h), least_alignment))
            return false;
    if (!mesh_.can_flip(h))
        return false;
    mesh_.flip(h);
    hosts_are_current_ = false;
    return true;
}

} // namespace meshkit::detail::remesh
