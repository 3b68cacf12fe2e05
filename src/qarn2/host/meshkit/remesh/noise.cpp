#include <qarn2/host/meshkit/remesh/feature_rules.hpp>
#include <qarn2/host/meshkit/remesh/neighbourhood.hpp>
#include <qarn2/host/meshkit/remesh/noise.hpp>

#include <array>
#include <numeric>
#include <unordered_map>

namespace meshkit::detail::remesh {
namespace {

/// On a smooth surface, the height of a node over its neighbours differs from theirs by less than this
/// fraction of the spacing.
constexpr double smooth_variation = 1e-2;

/// A turn between neighbouring triangles that a smooth surface's tessellation may make: the cosine of the
/// polygon bend.
const double smooth_turn = std::cos(polygon_bend);

/// The surface is read at the scale at which its normal, averaged over a disc, scatters by about this many
/// radians: 0.6 degree.
constexpr double faint_scatter = 0.05;

/// A scale is at least this many times the spacing, so that it takes in the triangles round a node.
constexpr double least_scale = 2;

/// The scale at which noise of a level, in spacings, averages out. The normal of a disc of radius r
/// scatters as (noise / r) times the square root of (spacing / r).
double scale_for(double level, double spacing) {
    return spacing * std::max(least_scale, std::pow(level / faint_scatter, 2.0 / 3));
}

/// Measured at its scale, a surface has noise where its nodes stray from a smooth surface by more than
/// this fraction of their spacing; an exact tessellation's stray far less.
constexpr double smooth_level = 0.03;

/// The noise is measured again at its scale until no node's scale changes by more than this fraction, or
/// this many times.
constexpr double settled = 0.25;
constexpr double unsettled_share = 0.01;
constexpr int most_remeasures = 3;

/// A disc of the surface is widened up to this many times its scale until it holds this many samples.
constexpr double most_widening = 4;

/// Where the nodes of a disc lie typically this close to the smooth surface through their neighbours, in
/// spacings, the surface is exact; noise takes them about a fifth of its level away.
constexpr double exact_level = 4e-3;

/// A cluster is judged with the clusters within this many of its scales.
constexpr double judged_reach = 2;
constexpr std::size_t least_fitted = 48;

/// The surface z = a + b x + c y + d x² + e x y + f y² nearest to points by least squares, gathered in the
/// normal equations.
class least_squares_quadric {
public:
    void add(double x, double y, double z) {
        double const t[unknowns] = {1, x, y, x * x, x * y, y * y};
        for (int i = 0; i < unknowns; ++i) {
            for (int j = i; j < unknowns; ++j)
                system_[i][j] += t[i] * t[j];
            system_[i][unknowns] += t[i] * z;
        }
        ++count_;
    }

    /// The coefficients a to f, or false where the points are too few or do not span a surface.
    bool solve(double (&c)[6]) const {
        if (count_ < unknowns + 2)
            return false;
        double system[unknowns][unknowns + 1];
        for (int i = 0; i < unknowns; ++i)
            for (int j = 0; j <= unknowns; ++j)
                system[i][j] = j >= i ? system_[i][j] : system_[j][i];
        // Gaussian elimination with partial pivoting.
        for (int column = 0; column < unknowns; ++column) {
            int pivot = column;
            for (int row = column + 1; row < unknowns; ++row)
                if (std::abs(system[row][column]) > std::abs(system[pivot][column]))
                    pivot = row;
            if (!(std::abs(system[pivot][column]) > 1e-12 * static_cast<double>(count_)))
                return false;
            std::swap(system[pivot], system[column]);
            for (int row = column + 1; row < unknowns; ++row) {
                double const factor = system[row][column] / system[column][column];
                for (int k = column; k <= unknowns; ++k)
                    system[row][k] -= factor * system[column][k];
            }
        }
        for (int row = unknowns - 1; row >= 0; --row) {
            double value = system[row][unknowns];
            for (int k = row + 1; k < unknowns; ++k)
                value -= system[row][k] * c[k];
            c[row] = value / system[row][row];
        }
        return true;
    }

    double height_at_origin() const {
        double c[unknowns];
        return solve(c) ? c[0] : std::nan("");
    }

private:
    static constexpr int unknowns = 6;
    double system_[unknowns][unknowns + 1] = {};
    std::size_t count_ = 0;
};

/// The spread of points about the smooth surface z = a + b x + c y + d x² + e x y + f y² that fits most of
/// them. It is fitted by least squares to the share of the points nearest to the last fit, a few times over,
/// so that points beyond a sharp fold across the disc weigh nothing, while noise keeps its level.
class quadric_fit {
public:
    void add(double x, double y, double z) { points_.push_back({x, y, z}); }
    std::size_t count() const { return points_.size(); }

    /// The standard deviation of the heights of the points over the surface, as a normal distribution of
    /// them would have it; NaN for too few points, or points that do not span a surface.
    double spread() const {
        std::size_t const kept = static_cast<std::size_t>(kept_share * static_cast<double>(points_.size()));
        if (kept <= 2 * unknowns)
            return std::nan("");
        std::vector<std::size_t> order(points_.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::vector<double> heights(points_.size());
        std::size_t fitted = points_.size();
        for (int round = 0; round <= refits; ++round) {
            double coefficients[unknowns];
            if (!solve(order, fitted, coefficients))
                return std::nan("");
            for (std::size_t i = 0; i < points_.size(); ++i)
                heights[i] = std::abs(points_[i][2] - surface_at(points_[i], coefficients));
            std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(kept), order.end(),
                             [&](std::size_t a, std::size_t b) { return heights[a] < heights[b]; });
            fitted = kept;
        }
        double squares = 0;
        for (std::size_t i = 0; i < kept; ++i)
            squares += heights[order[i]] * heights[order[i]];
        return std::sqrt(squares / static_cast<double>(kept - unknowns)) / kept_deviation;
    }

private:
    static constexpr int unknowns = 6;

    /// The share of the points fitted, how often it is fitted again, and the standard deviation of the
    /// nearest such share of a normal distribution of unit deviation.
    static constexpr double kept_share = 0.6;
    static constexpr int refits = 2;
    static constexpr double kept_deviation = 0.463;

    static void terms(std::array<double, 3> const& p, double (&t)[unknowns]) {
        double const x = p[0], y = p[1];
        t[0] = 1, t[1] = x, t[2] = y, t[3] = x * x, t[4] = x * y, t[5] = y * y;
    }

    static double surface_at(std::array<double, 3> const& p, double const (&c)[unknowns]) {
        double t[unknowns];
        terms(p, t);
        double z = 0;
        for (int i = 0; i < unknowns; ++i)
            z += c[i] * t[i];
        return z;
    }

    /// The least squares fit to the first `count` points in `order`.
    bool solve(std::vector<std::size_t> const& order, std::size_t count, double (&c)[unknowns]) const {
        least_squares_quadric fit;
        for (std::size_t k = 0; k < count; ++k)
            fit.add(points_[order[k]][0], points_[order[k]][1], points_[order[k]][2]);
        return fit.solve(c);
    }

    std::vector<std::array<double, 3>> points_;
};

/// Clusters are this fraction of their scale across, but at least this many spacings.
constexpr double cluster_size = 0.5;
constexpr double least_cluster = 3;

/// The folds and bends are read between points this many scales away on either side, and compared with
/// those between points twice as far away, which the curvature alone accounts for.
constexpr double near_reading = 1.5;

/// The curving of the surface between the near and the far reading beyond which a fold is unreadable.
constexpr double readable_curving = 30 * degree;

/// Read through noise, a tip spreads the normals round it by more than this, and by nearly as much close to
/// it as twice as far.
constexpr double wide_spread = 60 * degree;
constexpr double tip_likeness = 1.25;

/// The least eigenvalue of the mean of n n^T over unit normals n: 0 where they all lie in one plane through
/// the origin, as they do round a sharp edge, and up to a third.
double out_of_plane(vec3 const (&normals)[12]) {
    double m[3][3] = {};
    for (vec3 const& n : normals)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m[i][j] += n[i] * n[j] / 12;
    // The eigenvalues of a symmetric 3 by 3 matrix, by the angle of the roots of its characteristic cubic.
    double const p1 = m[0][1] * m[0][1] + m[0][2] * m[0][2] + m[1][2] * m[1][2];
    double const q = (m[0][0] + m[1][1] + m[2][2]) / 3;
    double const p2 = std::pow(m[0][0] - q, 2) + std::pow(m[1][1] - q, 2) + std::pow(m[2][2] - q, 2) + 2 * p1;
    double const p = std::sqrt(p2 / 6);
    if (!(p > 0))
        return q;
    double b[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            b[i][j] = (m[i][j] - (i == j ? q : 0)) / p;
    double const determinant = b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) -
                               b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
                               b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0]);
    double const phi = std::acos(std::clamp(determinant / 2, -1.0, 1.0)) / 3;
    return q + 2 * p * std::cos(phi + 2 * pi / 3);
}

/// A tip spreads the normals round it out of any one plane by at least this eigenvalue, as a cone whose
/// normals lie within 84 degrees of its axis does.
constexpr double off_plane = 0.01;

/// A tip spreads the normals in its least spread direction by at least this fraction of the widest.
constexpr double even_spread = 0.25;

/// The noise takes the surface this many times its level off its smooth shape, nearly anywhere.
constexpr double noise_reach = 4;

/// A disc of the surface is read from at most this many clusters or triangles, enough to average any noise.
constexpr std::size_t most_clusters = 256;
constexpr std::size_t most_triangles = 256;

/// A fold is read locally from at most this many triangles round an edge.
constexpr std::size_t most_local = 1024;

/// Whether a triangle lies in a flat piece of at least three triangles, which makes its nodes exact. Two
/// triangles in a plane are no sign of that: marching tetrahedra cut each one into a flat pair.
bool is_in_flat_piece(half_edge_mesh const& mesh, std::vector<vec3> const& normals, unsigned t,
                      double noise) {
    auto const joins_plane_of = [&](unsigned s, unsigned h) {
        unsigned const g = mesh.twin(h);
        return g != no_index &&
               std::abs(dot(mesh.position(mesh.apex(g)) - mesh.start(3 * s), normals[s])) <= noise;
    };
    unsigned found = 0;
    for (unsigned const h : mesh.sides(t))
        if (joins_plane_of(t, h)) {
            unsigned const u = mesh.triangle_of(mesh.twin(h));
            if (++found >= 2)
                return true;
            for (unsigned const g : mesh.sides(u))
                if (mesh.twin(g) != h && joins_plane_of(u, g))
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

/// Measures the noise on a surface in six steps, from the nodes' heights over their neighbours to the scale
/// at which each part of it is read.
class noise_gauge {
public:
    noise_gauge(half_edge_mesh const& mesh, std::vector<vec3> const& normals,
                std::vector<bool> const& sampled, double noise, poller& poll)
        : mesh_(mesh), normals_(normals), sampled_(sampled), noise_(noise), poll_(poll),
          vertices_(mesh.vertex_slots()) {}

    /// Whether any part of the surface carries noise.
    bool run() {
        measure_heights();
        measure_roughness();
        if (!may_be_noisy())
            return false;
        set_detail_apart();
        if (!measure_levels())
            return false;
        spread_levels();
        return true;
    }

    /// For each vertex, the scale at which it is read, 0 where it has no noise.
    std::vector<double> const& scales() const { return scales_; }

    /// For each vertex, a distance: the level of the noise there.
    std::vector<double> const& levels() const { return levels_; }

    /// For each rough vertex, how far in spacings it lies from the smooth surface through its neighbours on
    /// its smoothest side; NaN for the others.
    std::vector<double> const& exactness() const { return exactness_; }

    /// For each vertex, whether its level was measured, or only taken from those nearby.
    std::vector<bool> const& measured() const { return measured_; }

    /// For each vertex, the spacing of the nodes round it: the median of the mean lengths of the edges at
    /// it and its neighbours, which noise that takes a node far off the surface does not lengthen.
    std::vector<double> spacings() const {
        std::vector<double> result(vertices_), values;
        for (unsigned v = 0; v < vertices_; ++v) {
            if (!mesh_.has_vertex(v))
                continue;
            values = {spacing_[v]};
            for (unsigned const h : mesh_.edges_at(v))
                values.push_back(spacing_[mesh_.other_end(h, v)]);
            result[v] = median(values);
        }
        return result;
    }

    /// For each vertex, whether it is a sample of the noise: neither on a border, nor beside a facet with
    /// others in its plane or a sharp fold.
    std::vector<bool> samples() const {
        std::vector<bool> result(vertices_);
        for (unsigned v = 0; v < vertices_; ++v)
            result[v] = !std::isnan(roughness_[v]);
        return result;
    }

private:
    /// The height of each node over the mean of its neighbours, and their spacing. Nodes on a border and
    /// beside a triangle that is no sample have no height.
    void measure_heights() {
        height_.assign(vertices_, std::nan(""));
        spacing_.assign(vertices_, 0);
        for (unsigned v = 0; v < vertices_; ++v) {
            poll_.tick();
            if (!mesh_.has_vertex(v))
                continue;
            vec3 normal, mean;
            double count = 0, length = 0;
            bool usable = true;
            for (unsigned const h : mesh_.edges_at(v)) {
                usable = usable && mesh_.twin(h) != no_index && sampled_[mesh_.triangle_of(h)];
                normal += normals_[mesh_.triangle_of(h)];
                mean += mesh_.end(h);
                length += mesh_.length(h);
                ++count;
            }
            spacing_[v] = length / count;
            if (usable)
                height_[v] = dot(mesh_.position(v) - mean / count, unit(normal));
        }
    }

    /// A node at the mean of its neighbours, as in the middle of a quadrilateral of a grid, is no sample of
    /// its own.
    bool is_sample(unsigned v) const { return !(std::abs(height_[v]) <= noise_); }

    /// How far each height is from what those of its neighbours lead one to expect.
    void measure_roughness() {
        roughness_.assign(vertices_, std::nan(""));
        for (unsigned v = 0; v < vertices_; ++v) {
            poll_.tick();
            if (std::isnan(height_[v]) || !is_sample(v))
                continue;
            double sum = 0, count = 0;
            for (unsigned const h : mesh_.leaving(v))
                if (unsigned const u = mesh_.to(h); !std::isnan(height_[u]) && is_sample(u)) {
                    sum += height_[u];
                    ++count;
                }
            if (count >= 3)
                roughness_[v] = std::abs(height_[v] - sum / count);
        }
    }

    /// The medians below are at most the greatest roughness within two rings of a node, so where that is
    /// below the limit everywhere, as on any modeller's tessellation of a smooth surface, there is no noise
    /// to measure.
    bool may_be_noisy() const {
        std::vector<double> greatest(vertices_, 0), farther(vertices_, 0);
        for (auto* spread : {&greatest, &farther}) {
            std::vector<double> const& from = spread == &greatest ? roughness_ : greatest;
            for (unsigned v = 0; v < vertices_; ++v) {
                poll_.tick();
                if (!mesh_.has_vertex(v))
                    continue;
                double& most = (*spread)[v];
                most = std::isnan(from[v]) ? 0 : from[v];
                for (unsigned const h : mesh_.leaving(v))
                    if (double const other = from[mesh_.to(h)]; other > most)
                        most = other;
            }
        }
        for (unsigned v = 0; v < vertices_; ++v)
            if (farther[v] > smooth_variation * spacing_[v])
                return true;
        return false;
    }

    /// Rough nodes are samples of noise only where the surface folds round them as noise folds it: by
    /// angles that spread evenly and never repeat. A modeller's fine detail folds by a few angles, in flat
    /// pieces between sharp folds, a single sharp fold stands out of the others, and a regular pattern
    /// repeats its angles exactly.
    void set_detail_apart() {
        exactness_.assign(vertices_, std::nan(""));
        std::vector<unsigned> marks(vertices_, no_index), near;
        std::vector<double> folds;
        // Each edge is in the rings of many nodes, so its fold is found once, when first asked for.
        std::vector<double> fold_at(mesh_.half_edge_slots(), std::nan(""));
        for (unsigned v = 0; v < vertices_; ++v) {
            poll_.tick();
            if (std::isnan(roughness_[v]) || !(roughness_[v] > smooth_variation * spacing_[v]))
                continue;
            near.clear();
            gather_two_rings(v, marks, near);
            folds.clear();
            for (unsigned const u : near)
                for (unsigned const h : mesh_.leaving(u))
                    if (unsigned const g = mesh_.twin(h); g != no_index && h < g && marks[mesh_.to(h)] == v) {
                        double& fold = fold_at[h];
                        if (std::isnan(fold))
                            fold =
                                angle_between(normals_[mesh_.triangle_of(h)], normals_[mesh_.triangle_of(g)]);
                        folds.push_back(fold);
                    }
            bool const detail = folds.size() >= least_folds && is_detail(folds);
            if (bool const exact = is_exact(v, near); detail || exact)
                roughness_[v] = std::nan("");
        }
    }

    /// Whether the smooth surface through the nodes on one side of a node, within two rings, passes through
    /// it to rounding: so the node is exact, and only a fold across the rings, as where a tessellation cuts
    /// across a sharp edge, makes it rough. Noise takes every node off every such surface.
    bool is_exact(unsigned v, std::vector<unsigned> const& near) {
        vec3 normal;
        for (unsigned const h : mesh_.leaving(v))
            normal += area_normal(mesh_.points_from(h));
        normal = unit(normal);
        auto const [across, along] = tangents(normal);
        vec3 const& origin = mesh_.position(v);
        least_squares_quadric sides[exact_sides];
        for (unsigned const u : near) {
            if (u == v)
                continue;
            vec3 const offset = (mesh_.position(u) - origin) / spacing_[v];
            double const x = dot(offset, across), y = dot(offset, along), z = dot(offset, normal);
            for (int side = 0; side < exact_sides; ++side)
                if (side_cosines[side] * x + side_cosines[(side + 3 * exact_sides / 4) % exact_sides] * y >=
                    0)
                    sides[side].add(x, y, z);
        }
        double least = infinity;
        for (least_squares_quadric const& side : sides)
            least = std::min(least, std::abs(side.height_at_origin()));
        exactness_[v] = least;
        return least < exact_height;
    }

    void gather_two_rings(unsigned v, std::vector<unsigned>& marks, std::vector<unsigned>& near) const {
        marks[v] = v;
        near.push_back(v);
        for (std::size_t ring = 0, first = 0; ring < 2; ++ring) {
            std::size_t const last = near.size();
            for (std::size_t i = first; i < last; ++i)
                for (unsigned const h : mesh_.edges_at(near[i]))
                    if (unsigned const u = mesh_.other_end(h, near[i]); marks[u] != v) {
                        marks[u] = v;
                        near.push_back(u);
                    }
            first = last;
        }
    }

    static bool is_detail(std::vector<double>& folds) {
        std::sort(folds.begin(), folds.end());
        double const low = folds[folds.size() / 4], middle = folds[folds.size() / 2],
                     high = folds[3 * folds.size() / 4];
        if (high > detail_spread * low || folds.back() > detail_spread * middle)
            return true;
        std::size_t repeated = 0, counted = 0;
        for (std::size_t i = 0; i < folds.size(); ++i) {
            if (!(folds[i] > faint_fold))
                continue;
            ++counted;
            repeated += (i > 0 && folds[i] - folds[i - 1] <= same_fold * folds[i]) ||
                        (i + 1 < folds.size() && folds[i + 1] - folds[i] <= same_fold * folds[i]);
        }
        return counted >= least_folds && 2 * repeated >= counted;
    }

    /// Medians of medians, so that the nodes along a fold or round a tip are not taken for noise. NaN where
    /// the noise cannot be measured, as on a border or beside a facet with others in its plane.
    bool measure_levels() {
        std::vector<double> values;
        auto const median_round = [&](std::vector<double> const& of, unsigned v) {
            values.clear();
            if (!std::isnan(of[v]))
                values.push_back(of[v]);
            for (unsigned const h : mesh_.leaving(v))
                if (!std::isnan(of[mesh_.to(h)]))
                    values.push_back(of[mesh_.to(h)]);
            return values.size() < 3 ? std::nan("") : median(values);
        };
        std::vector<double> local(vertices_, std::nan(""));
        for (unsigned v = 0; v < vertices_; ++v) {
            poll_.tick();
            if (mesh_.has_vertex(v))
                local[v] = median_round(roughness_, v);
        }
        scales_.assign(vertices_, std::nan(""));
        levels_.assign(vertices_, 0);
        measured_.assign(vertices_, false);
        bool noisy = false;
        for (unsigned v = 0; v < vertices_; ++v) {
            poll_.tick();
            if (!mesh_.has_vertex(v) || spacing_[v] == 0)
                continue;
            double const level = median_round(local, v) / spacing_[v];
            if (std::isnan(level))
                continue;
            measured_[v] = true;
            scales_[v] = 0;
            if (!(level > smooth_variation))
                continue;
            levels_[v] = level * spacing_[v];
            scales_[v] = scale_for(level, spacing_[v]);
            noisy = true;
        }
        return noisy;
    }

    /// Where the noise could not be measured, and where a node happens to measure smooth among noisy ones,
    /// the surface is read as it is nearby. The first rounds reach over the nodes that take no part in the
    /// measure, but not over a flat facet; the last ones over all, so no node is read exactly among noisy
    /// ones.
    void spread_levels() {
        constexpr int over_unmeasured = 3, over_all = 2;
        for (int round = 0; round < over_unmeasured + over_all; ++round) {
            std::vector<double> scales = scales_, levels = levels_;
            for (unsigned v = 0; v < vertices_; ++v) {
                poll_.tick();
                if (!mesh_.has_vertex(v) || (round < over_unmeasured && !std::isnan(scales_[v])))
                    continue;
                for (unsigned const h : mesh_.edges_at(v))
                    if (unsigned const u = mesh_.other_end(h, v); !std::isnan(scales_[u])) {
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

    /// The sides of a node in which the surface is fitted, and the height, in spacings, below which it
    /// passes through the node.
    static constexpr int exact_sides = 8;
    static constexpr double exact_height = 2e-3;
    static constexpr std::array<double, exact_sides> side_cosines = {
        1, 0.7071067811865476, 0, -0.7071067811865476, -1, -0.7071067811865476, 0, 0.7071067811865476};

    /// Folds are judged in the two rings round a node, when there are at least this many.
    static constexpr std::size_t least_folds = 8;

    /// Where the widest quarter of the folds round a node is this many times the narrowest, or the widest
    /// fold this many times the median, the node lies beside the sharp folds of flat or smooth pieces. Noise
    /// spreads the quarters about three times as wide, and the widest about three times the median.
    static constexpr double detail_spread = 10;

    /// Folds are the same where they differ by this fraction, and only folds of more than a hundredth of a
    /// degree count, since flat pieces may meet in folds that are all but zero.
    static constexpr double same_fold = 1e-4;
    static constexpr double faint_fold = 1.7e-4;

    half_edge_mesh const& mesh_;
    std::vector<vec3> const& normals_;
    std::vector<bool> const& sampled_;
    double noise_;
    poller& poll_;
    unsigned vertices_;
    std::vector<double> height_, spacing_, roughness_, scales_, levels_;
    std::vector<bool> measured_;
    std::vector<double> exactness_;
};

} // namespace

surface_reading::surface_reading(half_edge_mesh const& mesh, std::vector<vec3> const& normals, double noise,
                                 double fine, poller& poll)
    : mesh_(mesh) {
    std::vector<bool> sampled(mesh.triangle_slots());
    held_flat_.assign(mesh.vertex_slots(), false);
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        poll.tick();
        bool const flat = is_in_flat_piece(mesh, normals, t, noise);
        sampled[t] = longest_side(mesh.points(t)) < fine && !flat;
        if (flat)
            for (unsigned const v : mesh.corners(t))
                held_flat_[v] = true;
    }
    measure_noise(sampled, normals, noise, poll);
    // Round a node the noise is first measured as it tilts the triangles there, which overstates a strong
    // noise; so it is measured again at the scale found, until that holds.
    for (int round = 0; any(); ++round) {
        form_clusters(poll);
        if (round == most_remeasures)
            break;
        if (!measure_at_scale(poll)) {
            // The scales changed a little, and every node that has one needs a cluster.
            if (any())
                form_clusters(poll);
            break;
        }
    }
}

void surface_reading::measure_noise(std::vector<bool> const& sampled, std::vector<vec3> const& normals,
                                    double noise, poller& poll) {
    noise_gauge gauge(mesh_, normals, sampled, noise, poll);
    if (!gauge.run())
        return;
    scales_ = gauge.scales();
    levels_ = gauge.levels();
    spacings_ = gauge.spacings();
    samples_ = gauge.samples();
    measured_ = gauge.measured();
    exactness_ = gauge.exactness();
    spread_over_unmeasured(poll);
}

/// Nodes whose noise could not be measured that lie within the scale of a noisy one are read at its scale: an
/// exact reading of a noisy surface takes its noise for shape.
void surface_reading::spread_over_unmeasured(poller& poll) {
    unsigned const vertices = mesh_.vertex_slots();
    std::vector<double> scales = scales_, levels = levels_;
    std::vector<unsigned> marks(vertices, no_index);
    for (unsigned v = 0; v < vertices; ++v) {
        if (!mesh_.has_vertex(v) || !(scales_[v] > 0))
            continue;
        bool borders_exact = false;
        for (unsigned const h : mesh_.edges_at(v))
            borders_exact = borders_exact || scales_[mesh_.other_end(h, v)] == 0;
        if (!borders_exact)
            continue;
        flood(v, scales_[v], poll, [&](unsigned w) {
            if (w != v && (scales_[w] > 0 || measured_[w] || marks[w] == v || held_flat_[w]))
                return false;
            marks[w] = v;
            scales[w] = std::max(scales[w], scales_[v]);
            levels[w] = std::max(levels[w], levels_[v]);
            return true;
        });
    }
    // Noise leaves no three triangles in one plane: a node of such a piece is exact.
    for (unsigned v = 0; v < vertices; ++v)
        if (held_flat_[v])
            scales[v] = levels[v] = 0;
    scales_ = std::move(scales);
    levels_ = std::move(levels);
}

template <class Take>
void surface_reading::flood(unsigned v, double reach, poller& poll, Take const& take) const {
    vec3 const centre = mesh_.position(v);
    double const squared_reach = reach * reach;
    if (take(v))
        spread_from(mesh_, v, poll, [&](unsigned, unsigned w) {
            return squared_norm(mesh_.position(w) - centre) <= squared_reach && take(w);
        });
}

void surface_reading::form_clusters(poller& poll) {
    half_edge_mesh const& mesh = mesh_;
    unsigned const vertices = mesh.vertex_slots();

    // Each cluster grows from the first node that none has taken, over the nodes near it.
    cluster_of_.assign(vertices, no_index);
    centres_.clear();
    neighbours_.clear();
    for (unsigned v = 0; v < vertices; ++v) {
        if (scales_[v] == 0 || cluster_of_[v] != no_index)
            continue;
        auto const cluster = static_cast<unsigned>(centres_.size());
        flood(v, cluster_radius(v), poll, [&](unsigned w) {
            bool const free = cluster_of_[w] == no_index && scales_[w] > 0;
            if (free)
                cluster_of_[w] = cluster;
            return free;
        });
        centres_.push_back(v);
    }
    std::size_t const clusters = centres_.size();

    // The area normal of each cluster's share of the triangles, and which clusters are next to each other.
    std::vector<vec3>& areas = cluster_areas_;
    areas.assign(clusters, {});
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
    cluster_normals_.assign(clusters, {});
    std::vector<unsigned> marks(clusters + 1, 0);
    for (unsigned c = 0; c < clusters; ++c) {
        vec3 sum;
        for_each_within_scale(c, 1, marks, poll, [&](unsigned d) { sum += areas[d]; });
        cluster_normals_[c] = unit(sum);
    }
    roses_.assign(clusters, {});
}

/// Calls `visit` with each cluster whose centre lies within the scale of a cluster's centre, as far as the
/// clusters join, and at most `most_clusters` of them.
template <class Visit>
void surface_reading::for_each_within_scale(unsigned cluster, double scales, std::vector<unsigned>& marks,
                                            poller& poll, Visit const& visit) const {
    vec3 const& centre = mesh_.position(centres_[cluster]);
    double const squared_reach = std::pow(scales * scales_[centres_[cluster]], 2);
    // The marks are stamped anew for each search.
    unsigned const stamp = ++marks.back();
    std::vector<unsigned> found{cluster};
    marks[cluster] = stamp;
    // The clusters next to it always count, since noise may take its centre so far off the surface that
    // none lies within the scale.
    for (std::size_t i = 0; i < found.size() && found.size() < most_clusters; ++i) {
        poll.tick();
        for (unsigned k = first_neighbour_[found[i]]; k < first_neighbour_[found[i] + 1]; ++k)
            if (unsigned const d = neighbours_[k]; marks[d] != stamp) {
                marks[d] = stamp;
                if (i == 0 || squared_norm(mesh_.position(centres_[d]) - centre) <= squared_reach)
                    found.push_back(d);
            }
    }
    for (unsigned const d : found)
        visit(d);
}

/// Measures the noise of each cluster's disc anew: the spread of the disc's nodes about the smooth surface
/// that fits them best, a quadric over the plane of the disc's normal, and their spacing in that plane.
/// Tells whether that changed the scales by much.
bool surface_reading::measure_at_scale(poller& poll) {
    std::size_t const clusters = centres_.size();
    std::vector<unsigned> first(clusters + 1), members;
    for (unsigned const c : cluster_of_)
        if (c != no_index)
            ++first[c + 1];
    for (std::size_t c = 0; c < clusters; ++c)
        first[c + 1] += first[c];
    members.resize(first.back());
    std::vector<unsigned> next(first.begin(), first.end() - 1);
    for (unsigned v = 0; v < cluster_of_.size(); ++v)
        if (cluster_of_[v] != no_index)
            members[next[cluster_of_[v]]++] = v;

    std::vector<double> levels(clusters), spacings(clusters), round;
    std::vector<unsigned> marks(clusters + 1, 0);
    for (unsigned c = 0; c < clusters; ++c) {
        vec3 const& origin = mesh_.position(centres_[c]);
        vec3 const& normal = cluster_normals_[c];
        auto const [across, along] = tangents(normal);
        double const unit_length = scales_[centres_[c]];
        quadric_fit fit;
        vec3 area;
        std::size_t members_within = 0;
        // A disc with too few samples for the fit is widened.
        for (double widening = 1; fit.count() < least_fitted && widening <= most_widening; widening *= 2) {
            fit = {};
            area = {};
            members_within = 0;
            for_each_within_scale(c, widening, marks, poll, [&](unsigned d) {
                area += cluster_areas_[d];
                members_within += first[d + 1] - first[d];
                for (unsigned i = first[d]; i < first[d + 1]; ++i)
                    if (samples_[members[i]]) {
                        vec3 const offset = (mesh_.position(members[i]) - origin) / unit_length;
                        fit.add(dot(offset, across), dot(offset, along), dot(offset, normal));
                    }
            });
        }
        levels[c] = fit.spread() * unit_length;
        // An exact surface may curve too much for the fit, but its nodes lie on it.
        round.clear();
        for_each_within_scale(c, 1, marks, poll, [&](unsigned d) {
            for (unsigned i = first[d]; i < first[d + 1]; ++i)
                if (double const e = exactness_[members[i]]; !std::isnan(e))
                    round.push_back(e);
        });
        if (round.size() >= least_fitted / 4 && median(round) < exact_level)
            levels[c] = 0;
        // Each node of a regular tessellation has the area of two triangles, and the area normals are twice
        // as long as the areas.
        spacings[c] = std::sqrt(norm(area) / (2 * equilateral_height * static_cast<double>(members_within)));
    }

    // A cluster is judged with those round it, so that no part of a noisy surface happens to read as exact
    // and none of an exact one as noisy. Where there are too few samples to tell noise from shape, the
    // shape is kept.
    std::vector<double> judged(clusters);
    for (unsigned c = 0; c < clusters; ++c) {
        round.clear();
        for_each_within_scale(c, judged_reach, marks, poll, [&](unsigned d) {
            if (double const level = levels[d] / spacings[d]; !std::isnan(level))
                round.push_back(level);
        });
        judged[c] = round.empty() ? std::nan("") : median(round);
    }
    std::size_t changed = 0;
    for (unsigned v = 0; v < cluster_of_.size(); ++v) {
        unsigned const c = cluster_of_[v];
        if (c == no_index)
            continue;
        double const level = judged[c], old = scales_[v];
        measured_[v] = !std::isnan(level);
        bool const noisy = level > smooth_level;
        levels_[v] = noisy ? levels[c] : 0;
        scales_[v] = noisy ? scale_for(level, spacings[c]) : 0;
        changed += !(std::abs(scales_[v] - old) <= settled * old);
    }
    if (std::none_of(scales_.begin(), scales_.end(), [](double scale) { return scale > 0; })) {
        scales_.clear();
        levels_.clear();
        return false;
    }
    spread_over_unmeasured(poll);
    return changed > unsettled_share * static_cast<double>(cluster_of_.size());
}

/// How far a cluster reaches from its centre.
double surface_reading::cluster_radius(unsigned centre) const {
    return cluster_size * std::max(scales_[centre], least_cluster * spacings_[centre]);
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
    double const reach = 2 * cluster_radius(centres_[own]);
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

/// The cosines of the directions of a rose, from 0 round a full turn.
static std::array<double, surface_reading::rose::directions> const rose_cosines = [] {
    std::array<double, surface_reading::rose::directions> cosines{};
    for (int i = 0; i < surface_reading::rose::directions; ++i)
        cosines[i] = std::cos(2 * pi * i / surface_reading::rose::directions);
    return cosines;
}();

surface_reading::rose const& surface_reading::rose_of(unsigned cluster) const {
    rose& readings = roses_[cluster];
    if (readings.made)
        return readings;
    double const near = near_reading * scales_[centres_[cluster]];
    double const blend = 2 * cluster_radius(centres_[cluster]);
    vec3 const& up = cluster_normals_[cluster];
    std::tie(readings.first, readings.second) = tangents(up);
    vec3 const origin = mesh_.position(centres_[cluster]);
    double const reach = 2 * near + blend;
    std::vector<unsigned>& found = rose_search_;
    found = {cluster};
    rose_marks_.resize(centres_.size(), no_index);
    rose_marks_[cluster] = cluster;
    for (std::size_t i = 0; i < found.size(); ++i)
        for (unsigned k = first_neighbour_[found[i]]; k < first_neighbour_[found[i] + 1]; ++k)
            if (unsigned const d = neighbours_[k]; rose_marks_[d] != cluster) {
                rose_marks_[d] = cluster;
                if (squared_norm(mesh_.position(centres_[d]) - origin) <= reach * reach)
                    found.push_back(d);
            }

    // Each reading blends the normals of the clusters whose centres, seen along the normal, lie near its
    // point, the nearer the more, so that it is read where it is meant to be. A cluster counts for the
    // directions next to its own. Where the surface curves away by an angle a at the near point, the far
    // one, twice as far along the surface, lies 2 cos(a) times as far out.
    constexpr int n = rose::directions;
    std::vector<rose_point>& around = rose_around_;
    around.clear();
    for (unsigned const d : found) {
        vec3 const offset = mesh_.position(centres_[d]) - origin;
        double const x = dot(offset, readings.first), y = dot(offset, readings.second);
        around.push_back({x, y, static_cast<int>(std::lround(std::atan2(y, x) / (2 * pi) * n) + n) % n, d});
    }
    auto const read = [&](double const(&distances)[n], vec3(&readings_out)[n], double(&reached)[n]) {
        vec3 blended[n];
        double nearest[n];
        unsigned chosen[n];
        for (int i = 0; i < n; ++i) {
            nearest[i] = infinity;
            chosen[i] = cluster;
            reached[i] = 0;
        }
        for (rose_point const& each : around)
            for (int i : {(each.direction + n - 1) % n, each.direction, (each.direction + 1) % n}) {
                double const c = rose_cosines[i], s = rose_cosines[(i + 3 * n / 4) % n];
                double const along = c * each.x + s * each.y, aside = c * each.y - s * each.x;
                reached[i] = std::max(reached[i], along);
                double const squared_miss = std::pow(along - distances[i], 2) + aside * aside;
                if (squared_miss < nearest[i]) {
                    nearest[i] = squared_miss;
                    chosen[i] = each.cluster;
                }
                if (squared_miss < blend * blend)
                    blended[i] += (1 - std::sqrt(squared_miss) / blend) * cluster_normals_[each.cluster];
            }
        for (int i = 0; i < n; ++i)
            readings_out[i] = norm(blended[i]) > 0 ? unit(blended[i]) : cluster_normals_[chosen[i]];
    };
    double distances[n], reached[n], unused[n];
    std::fill(std::begin(distances), std::end(distances), near);
    read(distances, readings.near, reached);
    for (int i = 0; i < n; ++i) {
        distances[i] = 2 * near * std::max(0.0, dot(readings.near[i], up));
        readings.reached[i] = reached[i] >= near;
        readings.whole = readings.whole && readings.reached[i];
    }
    read(distances, readings.far, unused);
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

std::optional<surface_reading::across_reading> surface_reading::read_across(rose const& readings,
                                                                            vec3 const& across) const {
    double const angle = std::atan2(dot(across, readings.second), dot(across, readings.first));
    int const i = static_cast<int>(std::lround(angle / (2 * pi) * rose::directions) + rose::directions) %
                  rose::directions;
    int const j = (i + rose::directions / 2) % rose::directions;
    // Where the surface does not reach as far as the readings, or curves away too far within them, no fold
    // can be told from its curvature.
    double const curving_i = angle_between(readings.near[i], readings.far[i]),
                 curving_j = angle_between(readings.near[j], readings.far[j]);
    if (std::max(curving_i, curving_j) > readable_curving)
        return std::nullopt;
    return across_reading{i, j, curving_i, curving_j};
}

double surface_reading::fold(unsigned h) const {
    unsigned const v = at_vertex(mesh_.from(h)) > 0 ? mesh_.from(h) : mesh_.to(h);
    unsigned const cluster = cluster_of_[v];
    rose const& readings = rose_of(cluster);
    // Across the edge in the plane of the surface at its scale, and not in the plane of the noise.
    auto const across =
        read_across(readings, cross(cluster_normals_[cluster], mesh_.end(h) - mesh_.start(h)));
    if (!across)
        return 0;
    auto const [i, j, curving_i, curving_j] = *across;
    return angle_between(readings.near[i], readings.near[j]) - curving_i - curving_j;
}

double surface_reading::local_fold(unsigned h, triangle_gatherer& near) const {
    unsigned const v = at_vertex(mesh_.from(h)) > 0 ? mesh_.from(h) : mesh_.to(h);
    return fold_across(mesh_.midpoint(h), mesh_.end(h) - mesh_.start(h), cluster_of_[v], at_edge(h),
                       {mesh_.triangle_of(h), mesh_.triangle_of(mesh_.twin(h))}, near);
}

double surface_reading::fold_across(unsigned v, vec3 const& along, double scales,
                                    triangle_gatherer& near) const {
    if (at_vertex(v) == 0)
        return 0;
    unsigned const t = mesh_.triangle_of(*mesh_.leaving(v));
    return fold_across(mesh_.position(v), along, cluster_of_[v], scales * at_vertex(v), {t}, near);
}

double surface_reading::fold_across(vec3 const& middle, vec3 const& along, unsigned cluster, double radius,
                                    std::initializer_list<unsigned> seeds, triangle_gatherer& near) const {
    rose const& readings = rose_of(cluster);
    vec3 const& up = cluster_normals_[cluster];
    vec3 const across = unit(cross(up, along));
    auto const reading = read_across(readings, across);
    if (!reading)
        return 0;
    auto const [i, j, curving_i, curving_j] = *reading;
    // Discs of the scale that touch the line on either side, each triangle weighing its area.
    vec3 const centres[2] = {middle + radius * across, middle - radius * across};
    vec3 sides[2];
    for (unsigned const t :
         near.within(seeds, middle, 2 * radius, most_local, [](unsigned) { return true; })) {
        corner_points const points = mesh_.points(t);
        vec3 const c = centroid(points);
        for (int side = 0; side < 2; ++side)
            if (squared_norm(c - centres[side]) <= radius * radius)
                sides[side] += area_normal(points);
    }
    // The surface curves between the discs as the readings, a third farther apart, show.
    return angle_between(sides[0], sides[1]) - (curving_i + curving_j) / near_reading;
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
    // distance; and unlike a ridge or a saddle, a tip spreads them in every direction. Near a sharp edge
    // they spread widely too, but all lie in the plane square to it.
    return near_spread > wide_spread && far_spread < tip_likeness * near_spread &&
           least_spread > even_spread * near_spread && out_of_plane(readings.near) > off_plane;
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
    // Noise moves a border off the surface's smooth shape, not along it: a border bends as it does across
    // the normal.
    bool const border = mesh_.twin(h) == no_index && mesh_.twin(g) == no_index;
    vec3 const& up = normal_at(v);
    auto const way = [&](vec3 const& d) { return unit(border ? d - dot(d, up) * up : d); };
    vec3 const back = along_line(v, h, near), ahead = along_line(v, g, near);
    vec3 const out_back = way(back - p), out_ahead = way(ahead - p);
    // Where the line ends or meets another within the reach, there is no further chord to tell its curvature.
    auto const curving_on = [&](unsigned edge, vec3 const& near_end, vec3 const& out) {
        vec3 const onward = along_line(v, edge, 2 * near) - near_end;
        return squared_norm(onward) > 0 ? angle_between(out, way(onward)) : 0.0;
    };
    double const curving = curving_on(h, back, out_back) + curving_on(g, ahead, out_ahead);
    // A chord turns from the next by half the curvature that the two together span.
    return angle_between(-out_back, out_ahead) - curving / 2;
}

namespace {

/// The candidates in order of strength, each unless one chosen before outdoes it: `outdo` marks the vertices
/// that a chosen one outdoes.
template <class Outdo>
std::vector<unsigned> strongest_first(std::vector<std::pair<double, unsigned>> candidates, unsigned vertices,
                                      Outdo const& outdo) {
    std::sort(candidates.begin(), candidates.end(), [](auto const& a, auto const& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });
    std::vector<bool> outdone(vertices);
    std::vector<unsigned> chosen;
    for (auto const& [strength, v] : candidates) {
        if (outdone[v])
            continue;
        chosen.push_back(v);
        outdo(v, outdone);
    }
    return chosen;
}

} // namespace

std::vector<unsigned> surface_reading::strongest(std::vector<std::pair<double, unsigned>> candidates,
                                                 poller& poll) const {
    return strongest_first(std::move(candidates), mesh_.vertex_slots(),
                           [&](unsigned v, std::vector<bool>& outdone) {
                               // Readings reach as far as this, so a strong one is read round it as far.
                               flood(v, 2 * near_reading * at_vertex(v), poll, [&](unsigned w) {
                                   bool const was_outdone = outdone[w];
                                   outdone[w] = true;
                                   return !was_outdone;
                               });
                           });
}

std::vector<unsigned> surface_reading::strongest_bends(std::vector<std::pair<double, unsigned>> candidates,
                                                       poller& poll) const {
    return strongest_first(std::move(candidates), mesh_.vertex_slots(),
                           [&](unsigned v, std::vector<bool>& outdone) {
                               // A bend is read over chords this long, so a strong one is read along the line
                               // as far either way.
                               double const reach = near_reading * at_vertex(v);
                               for (unsigned const first : mesh_.edges_at(v)) {
                                   if (!mesh_.on_line(first))
                                       continue;
                                   double done = 0;
                                   for (unsigned u = v, h = first; done < reach;) {
                                       poll.tick();
                                       done += mesh_.length(h);
                                       u = mesh_.other_end(h, u);
                                       outdone[u] = true;
                                       unsigned onward = no_index, lines = 0;
                                       for (unsigned const e : mesh_.edges_at(u))
                                           if (mesh_.on_line(e) && ++lines > 0 && e != h)
                                               onward = e;
                                       if (lines != 2 || u == v)
                                           break;
                                       h = onward;
                                   }
                               }
                           });
}

std::vector<vec3> surface_reading::smoothed_normals(std::vector<vec3> const& normals,
                                                    std::vector<bool> const& misleading, poller& poll) const {
    unsigned const triangles = mesh_.triangle_slots();
    if (!any() && std::none_of(misleading.begin(), misleading.end(), [](bool b) { return b; }))
        return {};
    auto const scale_of = [&](unsigned t) {
        double scale = 0;
        for (unsigned const h : mesh_.sides(t))
            scale = std::max(scale, at_vertex(mesh_.from(h)));
        return scale;
    };
    auto const off_line = [&](unsigned h) { return !mesh_.on_line(h); };
    triangle_gatherer near(mesh_);
    // The clusters ignore feature lines, so near one the normal is found anew on its own side of it. A
    // border has only one side.
    std::vector<bool> near_line(triangles);
    for (unsigned const h : mesh_.edges()) {
        poll.tick();
        if (!mesh_.on_line(h) || mesh_.twin(h) == no_index || at_edge(h) == 0)
            continue;
        auto const& found = near.within(
            {mesh_.triangle_of(h), mesh_.triangle_of(mesh_.twin(h))}, mesh_.midpoint(h), at_edge(h),
            triangles, [&](unsigned side) { return !near_line[mesh_.triangle_of(mesh_.twin(side))]; });
        for (unsigned const t : found) {
            poll.tick();
            near_line[t] = true;
        }
    }
    std::vector<vec3> smoothed(triangles);
    for (unsigned t = 0; t < triangles; ++t) {
        poll.tick();
        corner_points const points = mesh_.points(t);
        if (double const scale = scale_of(t); scale == 0) {
            // Such a sliver takes the normal of the triangles round it, each as much as its area.
            if (!misleading[t]) {
                smoothed[t] = normals[t];
            } else {
                near.within({t}, centroid(points), longest_side(points), most_triangles, off_line);
                smoothed[t] = unit(near.area_normal_of_found());
            }
        } else if (near_line[t]) {
            near.within({t}, centroid(points), scale, most_triangles, off_line);
            smoothed[t] = unit(near.area_normal_of_found());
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
