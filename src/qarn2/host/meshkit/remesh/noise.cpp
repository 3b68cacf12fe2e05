#include <qarn2/host/meshkit/remesh/noise.hpp>

#include <unordered_map>

namespace meshkit::detail::remesh {
namespace {

/// On a smooth surface, the height of a node over its neighbours differs from theirs by less than this
/// fraction of the spacing.
constexpr double smooth_variation = 1e-2;

/// The surface is read at the scale at which its normal, averaged over a disc, scatters by about this many
/// radians: 0.6 degree.
constexpr double faint_scatter = 0.01;

/// A scale is at least this many times the spacing, so that it takes in the triangles round a node.
constexpr double least_scale = 2;

/// Clusters are this fraction of their scale across.
constexpr double cluster_size = 0.25;

/// The folds and bends are read between points this many scales away on either side, and compared with
/// those between points twice as far away, which the curvature alone accounts for.
constexpr double near_reading = 1.5;

/// Read through noise, a tip spreads the normals round it by more than this, and by nearly as much close to
/// it as twice as far.
constexpr double wide_spread = 60 * degree;
constexpr double tip_likeness = 1.25;

/// A tip spreads the normals in its least spread direction by at least this fraction of the widest.
constexpr double even_spread = 0.25;

/// The noise takes the surface this many times its level off its smooth shape, nearly anywhere.
constexpr double noise_reach = 4;

/// A disc of the surface is read from at most this many clusters or triangles, enough to average any noise.
constexpr std::size_t most_clusters = 256;
constexpr std::size_t most_triangles = 256;

bool has_neighbour_in_plane(half_edge_mesh const& mesh, vec3 const& normal, unsigned t, double noise) {
    for (unsigned const h : mesh.sides(t)) {
        unsigned const g = mesh.twin(h);
        if (g != no_index && std::abs(dot(mesh.position(mesh.apex(g)) - mesh.start(3 * t), normal)) <= noise)
            return true;
    }
    return false;
}

double median(std::vector<double>& values) {
    auto const middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

/// Two directions square to a normal and to each other.
std::pair<vec3, vec3> tangents(vec3 const& normal) {
    vec3 const first = unit(cross(normal, std::abs(normal.x) < 0.6 ? vec3{1, 0, 0} : vec3{0, 1, 0}));
    return {first, cross(normal, first)};
}

/// Sums the area normals of the triangles whose centroids lie within a distance of a point, found by walking
/// from one across all edges but borders and feature edges. Its marks are kept from one search to the next,
/// so that each costs only what it finds.
class gatherer {
public:
    explicit gatherer(half_edge_mesh const& mesh) : mesh_(mesh), marks_(mesh.triangle_slots()) {}

    vec3 area_normal_within(unsigned seed, vec3 const& p, double reach) {
        ++search_;
        found_ = {seed};
        marks_[seed] = search_;
        double const squared_reach = reach * reach;
        for (std::size_t i = 0; i < found_.size() && found_.size() < most_triangles; ++i)
            for (unsigned const h : mesh_.sides(found_[i])) {
                unsigned const g = mesh_.twin(h);
                if (g == no_index || mesh_.on_line(h) || marks_[mesh_.triangle_of(g)] == search_)
                    continue;
                unsigned const t = mesh_.triangle_of(g);
                marks_[t] = search_;
                if (squared_norm(centroid(mesh_.points(t)) - p) <= squared_reach)
                    found_.push_back(t);
            }
        vec3 sum;
        for (unsigned const t : found_)
            sum += area_normal(mesh_.points(t));
        return sum;
    }

private:
    half_edge_mesh const& mesh_;
    std::vector<unsigned> marks_;
    unsigned search_ = 0;
    std::vector<unsigned> found_;
};

} // namespace

surface_reading::surface_reading(half_edge_mesh const& mesh, std::vector<vec3> const& normals, double noise,
                                 double fine, poller& poll)
    : mesh_(mesh) {
    std::vector<bool> sampled(mesh.triangle_slots());
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        poll.tick();
        sampled[t] =
            longest_side(mesh.points(t)) < fine && !has_neighbour_in_plane(mesh, normals[t], t, noise);
    }
    measure_noise(sampled, normals, noise, poll);
    if (any())
        form_clusters(poll);
}

void surface_reading::measure_noise(std::vector<bool> const& sampled, std::vector<vec3> const& normals,
                                    double noise, poller& poll) {
    half_edge_mesh const& mesh = mesh_;
    unsigned const vertices = mesh.vertex_slots();

    // The height of each node over the mean of its neighbours, and their spacing.
    std::vector<double> height(vertices, std::nan("")), spacing(vertices, 0);
    for (unsigned v = 0; v < vertices; ++v) {
        poll.tick();
        if (!mesh.has_vertex(v))
            continue;
        vec3 normal, mean;
        double count = 0, length = 0;
        bool usable = true;
        for (unsigned const h : mesh.edges_at(v)) {
            usable = usable && mesh.twin(h) != no_index && sampled[mesh.triangle_of(h)];
            normal += normals[mesh.triangle_of(h)];
            mean += mesh.end(h);
            length += mesh.length(h);
            ++count;
        }
        spacing[v] = length / count;
        if (usable)
            height[v] = dot(mesh.position(v) - mean / count, unit(normal));
    }

    // How far each height is from what those of its neighbours lead one to expect. A node at the mean of its
    // neighbours, as in the middle of a quadrilateral of a grid, is no sample of its own.
    auto const is_sample = [&](unsigned v) { return !(std::abs(height[v]) <= noise); };
    std::vector<double> roughness(vertices, std::nan(""));
    for (unsigned v = 0; v < vertices; ++v) {
        poll.tick();
        if (std::isnan(height[v]) || !is_sample(v))
            continue;
        double sum = 0, count = 0;
        for (unsigned const h : mesh.leaving(v))
            if (is_sample(mesh.to(h))) {
                sum += height[mesh.to(h)];
                ++count;
            }
        if (!std::isnan(sum) && count >= 3)
            roughness[v] = std::abs(height[v] - sum / count);
    }

    // The medians below are at most the greatest roughness within two rings of a node, so where that is
    // below the limit everywhere, as on any modeller's tessellation, there is no noise to measure.
    std::vector<double> greatest(vertices, 0), farther(vertices, 0);
    for (auto* spread : {&greatest, &farther}) {
        std::vector<double> const& from = spread == &greatest ? roughness : greatest;
        for (unsigned v = 0; v < vertices; ++v) {
            poll.tick();
            if (!mesh.has_vertex(v))
                continue;
            double& most = (*spread)[v];
            most = std::isnan(from[v]) ? 0 : from[v];
            for (unsigned const h : mesh.leaving(v))
                if (double const other = from[mesh.to(h)]; other > most)
                    most = other;
        }
    }
    bool may_be_noisy = false;
    for (unsigned v = 0; v < vertices && !may_be_noisy; ++v)
        may_be_noisy = farther[v] > smooth_variation * spacing[v];
    if (!may_be_noisy)
        return;

    // Medians of medians, so that the nodes along a fold or round a tip are not taken for noise.
    std::vector<double> values;
    auto const median_round = [&](std::vector<double> const& of, unsigned v) {
        values.clear();
        if (!std::isnan(of[v]))
            values.push_back(of[v]);
        for (unsigned const h : mesh.leaving(v))
            if (!std::isnan(of[mesh.to(h)]))
                values.push_back(of[mesh.to(h)]);
        return values.size() < 3 ? std::nan("") : median(values);
    };
    std::vector<double> local(vertices, std::nan(""));
    for (unsigned v = 0; v < vertices; ++v) {
        poll.tick();
        if (mesh.has_vertex(v))
            local[v] = median_round(roughness, v);
    }

    // NaN where the noise cannot be measured, as on a border or beside a facet with others in its plane.
    scales_.assign(vertices, std::nan(""));
    levels_.assign(vertices, 0);
    bool noisy = false;
    for (unsigned v = 0; v < vertices; ++v) {
        poll.tick();
        if (!mesh.has_vertex(v) || spacing[v] == 0)
            continue;
        double const level = median_round(local, v) / spacing[v];
        if (std::isnan(level))
            continue;
        scales_[v] = 0;
        if (!(level > smooth_variation))
            continue;
        levels_[v] = level * spacing[v];
        // The normal of a disc of radius r scatters as (noise / r) times the square root of (spacing / r).
        scales_[v] = spacing[v] * std::max(least_scale, std::pow(level / faint_scatter, 2.0 / 3));
        noisy = true;
    }
    if (!noisy) {
        scales_.clear();
        levels_.clear();
        return;
    }
    // There, and where a node happens to measure smooth among noisy ones, the surface is read as it is
    // nearby. The rounds reach over the nodes that take no part in the measure, but not over a flat facet.
    for (int round = 0; round < 4; ++round) {
        std::vector<double> scales = scales_, levels = levels_;
        for (unsigned v = 0; v < vertices; ++v) {
            poll.tick();
            if (!mesh.has_vertex(v) || (round < 3 && !std::isnan(scales_[v])))
                continue;
            for (unsigned const h : mesh.edges_at(v))
                if (unsigned const u = mesh.other_end(h, v); !std::isnan(scales_[u])) {
                    scales[v] = std::isnan(scales[v]) ? scales_[u] : std::max(scales[v], scales_[u]);
                    levels[v] = std::max(levels[v], levels_[u]);
                }
        }
        scales_ = std::move(scales);
        levels_ = std::move(levels);
    }
    for (double& scale : scales_)
        if (std::isnan(scale))
            scale = 0;
}

template <class Take>
void surface_reading::flood(unsigned v, double reach, poller& poll, Take const& take) const {
    vec3 const centre = mesh_.position(v);
    double const squared_reach = reach * reach;
    if (!take(v))
        return;
    for (std::vector<unsigned> pending{v}; !pending.empty();) {
        poll.tick();
        unsigned const u = pending.back();
        pending.pop_back();
        for (unsigned const h : mesh_.edges_at(u))
            if (unsigned const w = mesh_.other_end(h, u);
                squared_norm(mesh_.position(w) - centre) <= squared_reach && take(w))
                pending.push_back(w);
    }
}

void surface_reading::form_clusters(poller& poll) {
    half_edge_mesh const& mesh = mesh_;
    unsigned const vertices = mesh.vertex_slots();

    // Each cluster grows from the first node that none has taken, over the nodes near it.
    cluster_of_.assign(vertices, no_index);
    for (unsigned v = 0; v < vertices; ++v) {
        if (scales_[v] == 0 || cluster_of_[v] != no_index)
            continue;
        auto const cluster = static_cast<unsigned>(centres_.size());
        flood(v, cluster_size * scales_[v], poll, [&](unsigned w) {
            bool const free = cluster_of_[w] == no_index && scales_[w] > 0;
            if (free)
                cluster_of_[w] = cluster;
            return free;
        });
        centres_.push_back(v);
    }
    std::size_t const clusters = centres_.size();

    // The area normal of each cluster's share of the triangles, and which clusters are next to each other.
    std::vector<vec3> areas(clusters);
    std::vector<std::pair<unsigned, unsigned>> pairs;
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        poll.tick();
        vec3 const area = area_normal(mesh.points(t)) / 3;
        for (unsigned const h : mesh.sides(t)) {
            unsigned const a = cluster_of_[mesh.from(h)], b = cluster_of_[mesh.to(h)];
            if (a != no_index)
                areas[a] += area;
            if (a != no_index && b != no_index && a != b)
                pairs.emplace_back(a, b);
        }
    }
    std::sort(pairs.begin(), pairs.end());
    pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
    first_neighbour_.assign(clusters + 1, 0);
    for (auto const& [a, b] : pairs)
        ++first_neighbour_[a + 1];
    for (std::size_t c = 0; c < clusters; ++c)
        first_neighbour_[c + 1] += first_neighbour_[c];
    for (auto const& pair : pairs)
        neighbours_.push_back(pair.second);

    // The normal of each cluster is that of the disc of its scale round its centre.
    cluster_normals_.resize(clusters);
    std::vector<unsigned> marks(clusters, no_index), found;
    for (unsigned c = 0; c < clusters; ++c) {
        vec3 const& centre = mesh.position(centres_[c]);
        double const squared_reach = std::pow(scales_[centres_[c]], 2);
        found = {c};
        marks[c] = c;
        for (std::size_t i = 0; i < found.size() && found.size() < most_clusters; ++i) {
            poll.tick();
            for (unsigned k = first_neighbour_[found[i]]; k < first_neighbour_[found[i] + 1]; ++k)
                if (unsigned const d = neighbours_[k]; marks[d] != c) {
                    marks[d] = c;
                    if (squared_norm(mesh.position(centres_[d]) - centre) <= squared_reach)
                        found.push_back(d);
                }
        }
        vec3 sum;
        for (unsigned const d : found)
            sum += areas[d];
        cluster_normals_[c] = unit(sum);
    }
    roses_.resize(clusters);
}

vec3 surface_reading::vertex_normal(unsigned v) const {
    vec3 sum;
    if (at_vertex(v) == 0) {
        for (unsigned const h : mesh_.leaving(v))
            sum += area_normal(mesh_.points_from(h));
        return unit(sum);
    }
    // The normals of the clusters round it, each weighted by how near its centre is, so that they blend.
    unsigned const own = cluster_of_[v];
    double const reach = 2 * cluster_size * scales_[centres_[own]];
    auto const add = [&](unsigned c) {
        double const weight = 1 - distance(mesh_.position(v), mesh_.position(centres_[c])) / reach;
        if (weight > 0)
            sum += weight * cluster_normals_[c];
    };
    add(own);
    for (unsigned k = first_neighbour_[own]; k < first_neighbour_[own + 1]; ++k)
        add(neighbours_[k]);
    return unit(sum);
}

/// Goes from cluster to cluster, each further in the direction, until one is as far as asked or none is.
unsigned surface_reading::walk(unsigned cluster, vec3 const& direction, double distance,
                               double& reached) const {
    vec3 const origin = mesh_.position(centres_[cluster]);
    reached = 0;
    while (reached < distance) {
        unsigned next = no_index;
        for (unsigned k = first_neighbour_[cluster]; k < first_neighbour_[cluster + 1]; ++k)
            if (double const along = dot(mesh_.position(centres_[neighbours_[k]]) - origin, direction);
                along > reached) {
                reached = along;
                next = neighbours_[k];
            }
        if (next == no_index)
            break;
        cluster = next;
    }
    return cluster;
}

surface_reading::rose const& surface_reading::rose_of(unsigned cluster) const {
    rose& readings = roses_[cluster];
    if (readings.made)
        return readings;
    double const near = near_reading * scales_[centres_[cluster]];
    std::tie(readings.first, readings.second) = tangents(cluster_normals_[cluster]);
    for (int i = 0; i < rose::directions; ++i) {
        double const angle = 2 * pi * i / rose::directions;
        vec3 const away = std::cos(angle) * readings.first + std::sin(angle) * readings.second;
        double reached = 0;
        readings.near[i] = cluster_normals_[walk(cluster, away, near, reached)];
        readings.whole = readings.whole && reached >= near;
        readings.far[i] = cluster_normals_[walk(cluster, away, 2 * near, reached)];
    }
    readings.made = true;
    return readings;
}

std::vector<double> surface_reading::noise_heights() const {
    if (!any())
        return {};
    std::vector<double> heights(mesh_.triangle_slots());
    for (unsigned t = 0; t < heights.size(); ++t)
        for (unsigned const h : mesh_.sides(t))
            heights[t] = std::max(heights[t], noise_reach * levels_[mesh_.from(h)]);
    return heights;
}

double surface_reading::fold(unsigned h) const {
    unsigned const v = at_vertex(mesh_.from(h)) > 0 ? mesh_.from(h) : mesh_.to(h);
    unsigned const cluster = cluster_of_[v];
    rose const& readings = rose_of(cluster);
    // Across the edge in the plane of the surface at its scale, and not in the plane of the noise.
    vec3 const left = cross(cluster_normals_[cluster], mesh_.end(h) - mesh_.start(h));
    double const angle = std::atan2(dot(left, readings.second), dot(left, readings.first));
    int const i = static_cast<int>(std::lround(angle / (2 * pi) * rose::directions) + rose::directions) %
                  rose::directions;
    int const j = (i + rose::directions / 2) % rose::directions;
    return angle_between(readings.near[i], readings.near[j]) -
           angle_between(readings.near[i], readings.far[i]) -
           angle_between(readings.near[j], readings.far[j]);
}

std::vector<unsigned> surface_reading::lasting(std::vector<unsigned> const& edges, poller& poll) const {
    // The chains are the groups of vertices that the edges join.
    std::unordered_map<unsigned, unsigned> parent;
    auto const root = [&](unsigned v) {
        auto found = parent.try_emplace(v, v).first;
        while (found->second != found->first) {
            auto const up = parent.find(found->second);
            found->second = up->second;
            found = up;
        }
        return found->first;
    };
    for (unsigned const h : edges) {
        poll.tick();
        parent[root(mesh_.from(h))] = root(mesh_.to(h));
    }
    std::unordered_map<unsigned, std::pair<double, double>> length_and_scale;
    for (unsigned const h : edges) {
        auto& [length, scale] = length_and_scale[root(mesh_.from(h))];
        length += mesh_.length(h);
        scale = std::max(scale, at_edge(h));
    }
    std::vector<unsigned> kept;
    for (unsigned const h : edges)
        if (auto const& [length, scale] = length_and_scale[root(mesh_.from(h))]; length >= 2 * scale)
            kept.push_back(h);
    return kept;
}

bool surface_reading::is_tip(unsigned v) const {
    rose const& readings = rose_of(cluster_of_[v]);
    if (!readings.whole)
        return false;
    vec3 near_mean, far_mean;
    for (int i = 0; i < rose::directions; ++i) {
        near_mean += readings.near[i];
        far_mean += readings.far[i];
    }
    double near_spread = 0, far_spread = 0, least_spread = infinity;
    for (int i = 0; i < rose::directions; ++i) {
        near_spread = std::max(near_spread, 2 * angle_between(near_mean, readings.near[i]));
        far_spread = std::max(far_spread, 2 * angle_between(far_mean, readings.far[i]));
        least_spread = std::min(least_spread, 2 * angle_between(near_mean, readings.near[i]));
    }
    // Curvature spreads the normals the more the further they are read, and a tip spreads them alike at any
    // distance; and unlike a ridge or a saddle, a tip spreads them in every direction.
    return near_spread > wide_spread && far_spread < tip_likeness * near_spread &&
           least_spread > even_spread * near_spread;
}

vec3 surface_reading::along_line(unsigned v, unsigned edge, double arc) const {
    unsigned const start = v;
    for (double done = 0;;) {
        unsigned const next = mesh_.other_end(edge, v);
        double const length = mesh_.length(edge);
        if (done + length >= arc)
            return between(mesh_.position(v), mesh_.position(next), (arc - done) / length);
        done += length;
        unsigned onward = no_index, lines = 0;
        for (unsigned const e : mesh_.edges_at(next))
            if (mesh_.on_line(e) && ++lines > 0 && mesh_.other_end(e, next) != v)
                onward = e;
        if (lines != 2 || onward == no_index || next == start)
            return mesh_.position(next);
        v = next;
        edge = onward;
    }
}

double surface_reading::bend(unsigned v, unsigned h, unsigned g) const {
    double const near = near_reading * at_vertex(v);
    vec3 const& p = mesh_.position(v);
    vec3 const back = along_line(v, h, near), ahead = along_line(v, g, near);
    vec3 const out_back = unit(back - p), out_ahead = unit(ahead - p);
    double const curving = angle_between(out_back, unit(along_line(v, h, 2 * near) - back)) +
                           angle_between(out_ahead, unit(along_line(v, g, 2 * near) - ahead));
    // A chord turns from the next by half the curvature that the two together span.
    return angle_between(-out_back, out_ahead) - curving / 2;
}

std::vector<unsigned> surface_reading::strongest(std::vector<std::pair<double, unsigned>> candidates,
                                                 poller& poll) const {
    std::sort(candidates.begin(), candidates.end(), [](auto const& a, auto const& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    std::vector<bool> outdone(mesh_.vertex_slots());
    std::vector<unsigned> chosen;
    for (auto const& [strength, v] : candidates) {
        if (outdone[v])
            continue;
        chosen.push_back(v);
        // Readings reach as far as this, so a strong one is read round it as far.
        flood(v, 2 * near_reading * at_vertex(v), poll, [&](unsigned w) {
            bool const was_outdone = outdone[w];
            outdone[w] = true;
            return !was_outdone;
        });
    }
    return chosen;
}

std::vector<vec3> surface_reading::smoothed_normals(poller& poll) const {
    if (!any())
        return {};
    unsigned const triangles = mesh_.triangle_slots();
    auto const scale_of = [&](unsigned t) {
        double scale = 0;
        for (unsigned const h : mesh_.sides(t))
            scale = std::max(scale, at_vertex(mesh_.from(h)));
        return scale;
    };
    // The clusters ignore feature lines, so near one the normal is found anew on its own side of it. A
    // border has only one side.
    std::vector<bool> near_line(triangles);
    std::vector<unsigned> pending;
    for (unsigned const h : mesh_.edges()) {
        poll.tick();
        if (!mesh_.on_line(h) || mesh_.twin(h) == no_index || at_edge(h) == 0)
            continue;
        vec3 const middle = mesh_.midpoint(h);
        double const squared_reach = std::pow(at_edge(h), 2);
        pending = {mesh_.triangle_of(h), mesh_.triangle_of(mesh_.twin(h))};
        for (unsigned const t : pending)
            near_line[t] = true;
        while (!pending.empty()) {
            poll.tick();
            unsigned const t = pending.back();
            pending.pop_back();
            for (unsigned const side : mesh_.sides(t))
                if (unsigned const g = mesh_.twin(side); g != no_index) {
                    unsigned const u = mesh_.triangle_of(g);
                    if (!near_line[u] && squared_norm(centroid(mesh_.points(u)) - middle) <= squared_reach) {
                        near_line[u] = true;
                        pending.push_back(u);
                    }
                }
        }
    }
    gatherer near(mesh_);
    std::vector<vec3> smoothed(triangles);
    for (unsigned t = 0; t < triangles; ++t) {
        poll.tick();
        if (double const scale = scale_of(t); scale == 0) {
            smoothed[t] = unit(area_normal(mesh_.points(t)));
        } else if (near_line[t]) {
            smoothed[t] = unit(near.area_normal_within(t, centroid(mesh_.points(t)), scale));
        } else {
            vec3 sum;
            for (unsigned const h : mesh_.sides(t))
                sum += vertex_normal(mesh_.from(h));
            smoothed[t] = unit(sum);
        }
    }
    return smoothed;
}

} // namespace meshkit::detail::remesh
