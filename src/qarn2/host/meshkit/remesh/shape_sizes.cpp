#include <qarn2/host/meshkit/remesh/shape_sizes.hpp>

#include <unordered_map>

namespace meshkit::detail::remesh {
namespace {

/// Whatever the minimum size, no element turns through more than this, which makes 12 or more to a full turn.
constexpr double largest_turn = 0.48;

/// Where the surface carries noise, a section across a fold goes on for at least this many scales, over
/// which the turn of its normal is clear of the noise.
constexpr double section_scales = 3;

/// A shape that needs more sources than this needs far too many elements.
constexpr std::size_t most_sources = 8'000'000;

/// A stretch of a curve. Measuring curvature over a stretch evens out the tessellation.
struct stretch {
    double length = 0;
    double turn = 0;

    stretch operator+(stretch const& other) const { return {length + other.length, turn + other.turn}; }
};

/// Each bend of the line is shared by the segments that meet there.
std::vector<stretch> segments_of(feature_line const& line) {
    std::vector<stretch> segments;
    for (std::size_t i = 1; i < line.points.size(); ++i)
        segments.push_back({line.arcs[i] - line.arcs[i - 1]});
    for (std::size_t i = 1; i < segments.size(); ++i) {
        double const bend =
            angle_between(line.points[i] - line.points[i - 1], line.points[i + 1] - line.points[i]);
        segments[i - 1].turn += bend / 2;
        segments[i].turn += bend / 2;
    }
    return segments;
}

/// The nearest of the 13 lines through the centre of a cube and a vertex, an edge's middle or a face's, to
/// the line of a vector. They are at most 28 degrees from any line.
int line_class(vec3 const& direction) {
    static constexpr double a = 0.5773502691896258, b = 0.7071067811865476;
    static constexpr vec3 lines[13] = {{1, 0, 0},  {0, 1, 0},  {0, 0, 1},  {0, b, b},  {0, b, -b},
                                       {b, 0, b},  {b, 0, -b}, {b, b, 0},  {b, -b, 0}, {a, a, a},
                                       {a, a, -a}, {a, -a, a}, {a, -a, -a}};
    int nearest = 0;
    double best = -1;
    for (int i = 0; i < 13; ++i)
        if (double const alignment = std::abs(dot(direction, lines[i])); alignment > best) {
            best = alignment;
            nearest = i;
        }
    return nearest;
}

/// Where the input is much finer than the sizes that it asks for, one fold in each small cube of space and
/// line of direction stands for all the folds there, so that the work follows the elements and not the
/// input. Cubes halve from a quarter of the target until they are half the size that their first fold asks
/// for, or smaller than a fold.
class fold_sampler {
public:
    explicit fold_sampler(double target) : top_cell_(target / folds_per_target) {}

    /// Whether a fold has been given to a sample. `size_at_middle` is asked at most once.
    template <class SizeAtMiddle>
    bool take(vec3 const& start, vec3 const& end, SizeAtMiddle const& size_at_middle) {
        double const length = distance(start, end);
        vec3 const middle = between(start, end, 0.5);
        int const line = line_class(end - start);
        // Folds come mostly in the order of the mesh, so the last one of a line is likely to be a neighbour.
        // Cubes nest, so in the cube where the last one was taken the coarser cubes have been passed already.
        if (last_taken& last = last_[line]; last.level >= 0 && length <= last.cell) {
            cube_key const key = key_of(middle, last.level, line, last.cell);
            if (key == last.key) {
                attach(samples_[last.sample], middle, length);
                return true;
            }
        }
        double size = -1;
        double cell = top_cell_;
        for (int level = 0; level < most_levels && length <= cell; ++level, cell /= 2) {
            cube_key const key = key_of(middle, level, line, cell);
            auto const [found, is_new] = index_.try_emplace(key, static_cast<unsigned>(samples_.size()));
            if (is_new) {
                if (size < 0)
                    size = size_at_middle();
                samples_.push_back({middle, length / 2, size, size >= cubes_per_size * cell});
            } else if (samples_[found->second].is_fine) {
                attach(samples_[found->second], middle, length);
            }
            if (samples_[found->second].is_fine) {
                last_[line] = {level, cell, key, found->second};
                return true;
            }
        }
        return false;
    }

    /// Calls `demand(centre, radius, size)` for each sample that stands for its cube.
    template <class Demand>
    void for_each(Demand const& demand) const {
        for (sample const& each : samples_)
            if (each.is_fine)
                demand(each.centre, each.reach, each.size);
    }

private:
    /// Only an input at least this much finer than the target is sampled, and a cube stands for its folds
    /// once it is at most this fraction of their size.
    static constexpr double folds_per_target = 4;
    static constexpr double cubes_per_size = 2;
    static constexpr int most_levels = 40;

    struct cube_key {
        int level = 0;
        int line = 0;
        double x = 0, y = 0, z = 0;

        bool operator==(cube_key const& other) const {
            return level == other.level && line == other.line && x == other.x && y == other.y && z == other.z;
        }
    };

    struct cube_hash {
        std::size_t operator()(cube_key const& key) const {
            std::size_t hash = std::hash<double>()(key.x);
            for (std::size_t const part : {std::hash<double>()(key.y), std::hash<double>()(key.z),
                                           std::size_t(key.level * 13 + key.line)})
                hash ^= part + 0x9e3779b97f4a7c15 + (hash << 6) + (hash >> 2);
            return hash;
        }
    };

    struct sample {
        vec3 centre;
        double reach = 0;
        double size = 0;
        bool is_fine = false;
    };

    /// Where a fold of a line was last given to a sample.
    struct last_taken {
        int level = -1;
        double cell = 0;
        cube_key key;
        unsigned sample = 0;
    };

    static cube_key key_of(vec3 const& p, int level, int line, double cell) {
        return {level, line, std::floor(p.x / cell), std::floor(p.y / cell), std::floor(p.z / cell)};
    }

    static void attach(sample& to, vec3 const& middle, double length) {
        to.reach = std::max(to.reach, distance(middle, to.centre) + length / 2);
    }

    double top_cell_;
    last_taken last_[13];
    std::vector<sample> samples_;
    std::unordered_map<cube_key, unsigned, cube_hash> index_;
};

class shape_sizer {
public:
    shape_sizer(reference_surface const& surface, size_rules const& rules, poller& poll)
        : surface_(surface), mesh_(surface.mesh), rules_(rules), poll_(poll), samples_(rules.target) {
        for (unsigned v = 0; v < mesh_.vertex_slots(); ++v) {
            poll_.tick();
            like_tip_.push_back(is_like_tip(v));
        }
    }

    std::vector<size_source> run() {
        for (feature_line const& line : surface_.lines)
            size_line(line);
        for (unsigned const h : mesh_.edges()) {
            poll_.tick();
            if (surface_.is_smooth_fold(h))
                size_fold(h);
        }
        samples_.for_each(
            [&](vec3 const& centre, double radius, double size) { demand(centre, radius, size); });
        return std::move(sources_);
    }

private:
    void demand(size_source const& source) {
        poll_.tick();
        if (source.size < rules_.target)
            sources_.push_back(source);
        require(sources_.size() < most_sources, too_many_elements);
    }

    void demand(vec3 const& centre, double radius, double size) { demand({centre, radius, size}); }

    /// Spreads sources from a to b, each as large as `size_at(distance from a)`. Where they come out alike,
    /// as along a straight fold of a cylinder, one row of balls stands for many.
    template <class SizeAt>
    void demand_along(vec3 const& a, vec3 const& b, SizeAt const& size_at) {
        double const length = distance(a, b);
        double size = size_at(std::min(length, rules_.target) / 2);
        size_source row;
        row.count = 0;
        for (double done = 0, left = length; left > surface_.noise;) {
            poll_.tick(); // one row may stand for very many balls
            double const step = left / std::ceil(left / size);
            if (step < length)
                size = size_at(done + step / 2);
            size_source const ball{between(a, b, (done + step / 2) / length), std::min(step, size) / 2, size};
            if (!extend(row, ball)) {
                if (row.count > 0)
                    demand(row);
                row = ball;
            }
            done += step;
            left -= step;
        }
        if (row.count > 0)
            demand(row);
    }

    /// Adds a ball to a row of others like it, if it is next in the row.
    static bool extend(size_source& row, size_source const& ball) {
        constexpr double alike = 1e-9;
        auto const differ = [&](double a, double b) { return std::abs(a - b) > alike * std::max(a, b); };
        if (row.count == 0 || differ(row.size, ball.size) || differ(row.radius, ball.radius))
            return false;
        vec3 const step = row.count == 1 ? ball.centre - row.centre : row.step;
        vec3 const expected = row.centre + static_cast<double>(row.count) * step;
        if (norm(ball.centre - expected) > alike * norm(step) || !(norm(step) > 0))
            return false;
        row.step = step;
        row.size = std::min(row.size, ball.size);
        row.radius = std::min(row.radius, ball.radius);
        ++row.count;
        return true;
    }

    /// Where the surface carries noise, no curve is read more finely than its scale, but for twelve elements
    /// to a turn.
    double size_for(stretch const& curve, double scale) const {
        if (curve.turn < 1e-6)
            return rules_.target;
        double const radius = curve.length / curve.turn;
        double const error =
            rules_.chordal_error < 0 ? -rules_.chordal_error / 100 * radius : rules_.chordal_error;
        double size = error > 0 ? std::max(std::sqrt(8 * error * radius), rules_.minimum) : rules_.target;
        size = std::clamp(size, std::min(std::max(surface_.noise, scale), rules_.target), rules_.target);
        // Twelve elements to a turn hold however noisy the surface.
        return curve.turn >= largest_turn ? std::min(size, largest_turn * radius) : size;
    }

    double scale_at_edge(unsigned h) const {
        return std::max(surface_.reading_scale(mesh_.from(h)), surface_.reading_scale(mesh_.to(h)));
    }

    void size_line(feature_line const& line) {
        double scale = 0;
        for (unsigned const v : line.vertices)
            scale = std::max(scale, surface_.reading_scale(v));
        demand(line.point_at(line.length() / 2), line.length() / 2, std::max(line.length(), scale));
        std::vector<stretch> const segments = segments_of(line);
        for (std::size_t i = 0; i < segments.size(); ++i) {
            poll_.tick();
            stretch const curve = scale > 0
                                      ? chord_stretch(line, (line.arcs[i] + line.arcs[i + 1]) / 2, scale)
                                      : stretch_round(segments, i);
            if (double const size = size_for(curve, scale); size < rules_.target)
                demand_along(line.points[i], line.points[i + 1], [=](double) { return size; });
        }
    }

    /// Through noise, the bends of a line add up to any turn, so it is read by two chords that meet in the
    /// middle of the stretch, as short as they can be while the turn is mild, but no shorter than the scale.
    stretch chord_stretch(feature_line const& line, double middle, double scale) const {
        auto const at = [&](double arc) {
            if (line.is_loop())
                return line.point_at(arc - line.length() * std::floor(arc / line.length()));
            return line.point_at(std::clamp(arc, 0.0, line.length()));
        };
        vec3 const centre = at(middle);
        stretch curve;
        for (double half = std::min(rules_.target, line.length() / 2);; half /= 2) {
            vec3 const back = centre - at(middle - half), ahead = at(middle + half) - centre;
            curve = {norm(back) + norm(ahead), 2 * angle_between(back, ahead)};
            if (curve.turn < largest_turn || half / 2 < scale)
                return curve;
        }
    }

    stretch stretch_round(std::vector<stretch> const& segments, std::size_t i) const {
        stretch whole = segments[i];
        for (std::size_t n = 1;
             n < segments.size() && whole.turn < largest_turn && whole.length < 2 * rules_.target; ++n) {
            poll_.tick();
            if (n <= i)
                whole = whole + segments[i - n];
            if (i + n < segments.size())
                whole = whole + segments[i + n];
        }
        return whole;
    }

    /// Whether a vertex is a corner, or more folds meet there than in a grid of quadrilaterals.
    bool is_like_tip(unsigned v) const {
        unsigned folds = 0;
        for (unsigned const h : mesh_.edges_at(v))
            folds += surface_.is_smooth_fold(h);
        return surface_.corner[v] || folds > (mesh_.lines_at(v) > 0 ? 2 : 4);
    }

    /// A cone asks for ever smaller elements towards its tip, so close to a tip the size stays as it is.
    void size_fold(unsigned h) {
        if (samples_.take(mesh_.start(h), mesh_.end(h), [&] {
                vec3 const middle = mesh_.midpoint(h);
                double const least = section_scales * scale_at_edge(h);
                return size_for(section(h, middle, least) + section(mesh_.twin(h), middle, least),
                                scale_at_edge(h));
            }))
            return;
        double const length = mesh_.length(h);
        double const tip_zone = std::min(length / 2, 3 * std::max(rules_.minimum, rules_.target / 8));
        double const first = like_tip_[mesh_.from(h)] ? tip_zone : 0;
        double const last = like_tip_[mesh_.to(h)] ? length - tip_zone : length;
        demand_along(mesh_.start(h), mesh_.end(h), [&](double along) {
            vec3 const p = between(mesh_.start(h), mesh_.end(h), std::clamp(along, first, last) / length);
            double const least = section_scales * scale_at_edge(h);
            return size_for(section(h, p, least) + section(mesh_.twin(h), p, least), scale_at_edge(h));
        });
    }

    vec3 smooth_normal(unsigned h) const {
        vec3 const& left = surface_.smoothed_normal(mesh_.triangle_of(h));
        return mesh_.on_line(h) ? left : left + surface_.smoothed_normal(mesh_.triangle_of(mesh_.twin(h)));
    }

    /// Follows the cut of the surface with the plane square to a fold at `origin`, to the fold's left.
    stretch section(unsigned h, vec3 const& origin, double least_length) const {
        vec3 const axis = mesh_.end(h) - mesh_.start(h), first_normal = unit(smooth_normal(h));
        auto const height = [&](vec3 const& p) { return dot(p - origin, axis); };
        double const enough = std::cos(largest_turn / 2);
        double length = 0;
        vec3 at = origin, normal = first_normal;
        for (unsigned steps = 0; steps < mesh_.triangle_slots(); ++steps) {
            poll_.tick();
            unsigned const exit =
                height(mesh_.position(mesh_.apex(h))) > 0 ? mesh_.previous(h) : mesh_.next(h);
            double const above = height(mesh_.end(exit)), below = height(mesh_.start(exit));
            if (above == below)
                break;
            vec3 const crossing = between(mesh_.start(exit), mesh_.end(exit), below / (below - above));
            length += distance(at, crossing);
            at = crossing;
            normal = unit(smooth_normal(exit));
            if (mesh_.on_line(exit) ||
                (surface_.is_smooth_fold(exit) &&
                 (length > rules_.target || (length >= least_length && dot(normal, first_normal) < enough))))
                break;
            h = mesh_.twin(exit);
        }
        return {length, angle_between(normal, first_normal)};
    }

    reference_surface const& surface_;
    half_edge_mesh const& mesh_;
    size_rules rules_;
    poller& poll_;
    std::vector<bool> like_tip_;
    std::vector<size_source> sources_;
    fold_sampler samples_;
};

} // namespace

std::vector<size_source> shape_sizes(reference_surface const& surface, size_rules const& rules,
                                     poller& poll) {
    return shape_sizer(surface, rules, poll).run();
}

} // namespace meshkit::detail::remesh
