#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/creases.hpp>
#include <qarn2/host/meshkit/remesh/feature_lines.hpp>
#include <qarn2/host/meshkit/remesh/features.hpp>
#include <qarn2/host/meshkit/remesh/neighbourhood.hpp>
#include <qarn2/host/meshkit/remesh/noise.hpp>

#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace meshkit::detail::remesh {
namespace {

/// Triangles folded further than this lie on one another, even if rounding happens to keep them apart.
constexpr double folded_flat = pi - 1e-9;

/// A reading of the surface round a point is taken from at most this many triangles.
constexpr std::size_t most_read = 256;

/// The slivers whose normals mislead: those of which the triangles that agree with them, each within the
/// polygon bend of the one next to it, are few and cover less area than one of the triangles round them that
/// disagree, as where marching cubes cut a corner. A sliver in a flat strip, on a cylinder or round a cone's
/// tip between many others like it is cut where the surface runs, and tells its normal right.
std::vector<bool> misleading_slivers(half_edge_mesh const& mesh, std::vector<vec3> const& normals,
                                     poller& poll) {
    constexpr std::size_t most_agreeing = 32;
    double const agreeing = std::cos(polygon_bend);
    std::vector<bool> misleading(mesh.triangle_slots());
    std::vector<unsigned> group;
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        poll.tick();
        if (!is_sliver(mesh.points(t)))
            continue;
        group = {t};
        double area = 0, largest_disagreeing = 0;
        for (std::size_t i = 0; i < group.size(); ++i) {
            area += norm(area_normal(mesh.points(group[i])));
            for (unsigned const h : mesh.sides(group[i]))
                if (unsigned const g = mesh.twin(h); g != no_index) {
                    unsigned const u = mesh.triangle_of(g);
                    if (!(dot(normals[u], normals[group[i]]) > agreeing))
                        largest_disagreeing =
                            std::max(largest_disagreeing, norm(area_normal(mesh.points(u))));
                    else if (group.size() < most_agreeing &&
                             std::find(group.begin(), group.end(), u) == group.end())
                        group.push_back(u);
                }
        }
        misleading[t] = group.size() < most_agreeing && area < largest_disagreeing;
    }
    return misleading;
}

/// The fold at an edge beside a sliver, whose own normal is no reading of the surface: that between the
/// normals of the surface on either side of the edge's line, as far as the edge's triangles reach, each
/// triangle counting as much as its area.
double fold_beside_sliver(reference_surface const& surface, triangle_gatherer& near, unsigned h) {
    half_edge_mesh const& mesh = surface.mesh;
    unsigned const left = mesh.triangle_of(h), right = mesh.triangle_of(mesh.twin(h));
    vec3 const middle = mesh.midpoint(h), along = mesh.end(h) - mesh.start(h);
    vec3 const up = surface.normals[left] + surface.normals[right];
    double const reach = 2 * std::max(longest_side(mesh.points(left)), longest_side(mesh.points(right)));
    vec3 sides[2];
    for (unsigned const t :
         near.within({left, right}, middle, reach, most_read, [](unsigned) { return true; })) {
        corner_points const points = mesh.points(t);
        bool const is_left =
            t == left || (t != right && dot(cross(along, centroid(points) - middle), up) > 0);
        sides[is_left] += area_normal(points);
    }
    return angle_between(sides[0], sides[1]);
}

/// Follows the folds that stand out through noise. A fold shows at every edge within its readings' reach, so
/// a line is traced along the edges at which it folds most, each read between discs that touch it on either
/// side: from the strongest fold on, in both directions, to the edge ahead that folds most, as long as that
/// folds nearly as much as a sharp edge. Lines shorter than twice their scale do not last and are dropped,
/// and since a fold reads beside it as far as the discs reach, no line is traced within twice its scale of
/// another.
class fold_tracer {
    using network_type =
        std::unordered_map<unsigned, std::vector<unsigned>>; ///< the line edges at each vertex

public:
    fold_tracer(reference_surface const& surface, surface_reading const& reading, double sharp_angle,
                triangle_gatherer& near, poller& poll)
        : surface_(surface), mesh_(surface.mesh), reading_(reading), sharp_angle_(sharp_angle), near_(near),
          poll_(poll), claimed_(mesh_.vertex_slots()), beside_(mesh_.vertex_slots()) {}

    std::vector<unsigned> trace(std::vector<unsigned> const& candidates) {
        std::vector<std::pair<double, unsigned>> seeds;
        for (unsigned const h : candidates)
            if (double const fold = strength(h); fold > sharp_angle_)
                seeds.emplace_back(fold, h);
        std::sort(seeds.begin(), seeds.end(), [](auto const& a, auto const& b) {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        });
        std::vector<unsigned> lines, chain;
        for (auto const& [fold, h] : seeds) {
            poll_.tick();
            unsigned const a = mesh_.from(h), b = mesh_.to(h);
            if (is_taken(h) || is_near_line(a) || is_near_line(b))
                continue;
            chain = {h};
            taken_.insert(key(h));
            double const least = std::max(going_on * sharp_angle_, keeping * fold);
            extend(chain, b, a, least, fold);
            std::reverse(chain.begin(), chain.end());
            extend(chain, a, b, least, fold);
            double length = 0;
            for (unsigned const e : chain)
                length += mesh_.length(e);
            if (length < lasting_scales * reading_.at_edge(h)) {
                for (unsigned const e : chain)
                    taken_.erase(key(e));
                continue;
            }
            for (unsigned const e : chain) {
                claimed_[mesh_.from(e)] = claimed_[mesh_.to(e)] = true;
                lines.push_back(e);
            }
            paths_.push_back(path_of(chain));
            crowd_round(paths_.back());
        }
        return joined(lines);
    }

private:
    /// A line lasts if it is this many times as long as its scale, and it goes on while the fold ahead is
    /// this fraction of the sharp angle, within this angle of the way it has come over a scale.
    static constexpr double lasting_scales = 2;
    static constexpr double going_on = 0.8;
    static constexpr double keeping =
        0.5; ///< of the fold where the line was seeded, which it goes on at least
    static constexpr double straight_ahead = 60 * degree;
    static constexpr double looking_ahead = 1.5;
    static constexpr double bridging_scales = 3;
    static constexpr double loop_reaches = 3;
    static constexpr double spur_scales = 2;
    static constexpr double settling_scales = 4;
    /// A piece of line runs straight where none of its points lies farther from the line fitted to them than
    /// this fraction of its half length; and straight lines meet at a point where the determinant of their
    /// system, over the cube of their number, is at least this: three at right angles give 1/27.
    static constexpr double straight_spread = 0.25;
    static constexpr double least_determinant = 0.01;

    /// Of the vertices ahead where the fold reads strongly enough, the one is taken where it reads most
    /// between discs of this fraction of the scale, whose readings are noisier but peak more sharply where
    /// the fold runs.
    static constexpr double centring = 0.5;

    static unsigned key(unsigned h, half_edge_mesh const& mesh) { return std::min(h, mesh.twin(h)); }
    unsigned key(unsigned h) const { return key(h, mesh_); }
    bool is_taken(unsigned h) const { return taken_.count(key(h)) > 0; }

    double strength(unsigned h) {
        if (mesh_.twin(h) == no_index || mesh_.on_line(h) || reading_.at_edge(h) == 0)
            return 0;
        auto const [found, is_new] = strengths_.try_emplace(key(h), 0.0);
        if (is_new)
            found->second = reading_.local_fold(key(h), near_);
        return found->second;
    }

    /// Goes on from v, which the chain reached from `back`, looking ahead: of the ways through the surface
    /// round v to the vertices between one scale and a half ahead, within a turn of the way the chain has
    /// come, it takes the one along which the triangles fold most for its progress, as far as a scale. It
    /// stops where the way ahead folds less than `least` on average, or the line meets another. It may go
    /// near another line to meet it, but not along it.
    void extend(std::vector<unsigned>& chain, unsigned v, unsigned back, double least, double fold) {
        std::unordered_set<unsigned> in_chain;
        for (unsigned const e : chain)
            in_chain.insert({mesh_.from(e), mesh_.to(e)});
        double crowded_for = 0;
        std::size_t uncrowded = chain.size();
        for (bool going = true; going;) {
            poll_.tick();
            double const scale = reading_.at_vertex(v);
            if (scale == 0)
                break; // where the surface is clean, its folds are sharp edges as they stand
            // The noise moves v off the surface, so the way ahead is taken across the surface's normal.
            vec3 const& up = reading_.normal_at(v);
            auto const flat = [&](vec3 const& d) { return unit(d - dot(d, up) * up); };
            vec3 const way = flat(mesh_.position(v) - mesh_.position(trail(chain, v, back)));
            std::unordered_set<unsigned> ahead{v};
            spread_from(mesh_, v, poll_, [&](unsigned h, unsigned w) {
                return mesh_.twin(h) != no_index && in_chain.count(w) == 0 && reading_.at_vertex(w) > 0 &&
                       distance(mesh_.position(w), mesh_.position(v)) <= looking_ahead * scale &&
                       ahead.insert(w).second && !claimed_[w];
            });
            cheapest_ways const ways = fold_ways(v, ahead, fold, way);
            unsigned target = no_index;
            double cheapest = infinity;
            for (auto const& [w, entry] : ways) {
                vec3 const offset = mesh_.position(w) - mesh_.position(v);
                double const progress = dot(offset, way);
                if (progress >= scale && dot(flat(offset), way) > std::cos(straight_ahead) &&
                    entry.first / progress < cheapest) {
                    cheapest = entry.first / progress;
                    target = w;
                }
            }
            if (target == no_index)
                break;
            std::vector<unsigned> const route = way_to(ways, target);
            double length = 0;
            for (std::size_t i = 1; i < route.size(); ++i)
                length += distance(mesh_.position(route[i]), mesh_.position(route[i - 1]));
            if (!(pi - ways.at(target).first / length > least))
                break;
            for (std::size_t i = 1; i < route.size() && going; ++i) {
                unsigned const next = route[i], e = mesh_.find(route[i - 1], next);
                chain.push_back(e);
                taken_.insert(key(e));
                in_chain.insert(next);
                if (claimed_[next])
                    return;
                bool const beside = runs_beside(next, way);
                crowded_for = beside ? crowded_for + mesh_.length(e) : 0;
                if (!beside)
                    uncrowded = chain.size();
                back = v;
                v = next;
                going = !(crowded_for > scale);
                if (distance(mesh_.position(next), mesh_.position(route.front())) >= scale)
                    break;
            }
        }
        // A line that ends near another without meeting it runs beside it there.
        for (std::size_t i = uncrowded; i < chain.size(); ++i)
            taken_.erase(key(chain[i]));
        chain.resize(uncrowded);
    }

    /// The vertices of a chain of edges, in order along it.
    std::vector<unsigned> path_of(std::vector<unsigned> const& chain) const {
        unsigned v = mesh_.from(chain.front());
        if (chain.size() > 1 && (v == mesh_.from(chain[1]) || v == mesh_.to(chain[1])))
            v = mesh_.to(chain.front());
        std::vector<unsigned> path{v};
        for (unsigned const e : chain)
            path.push_back(v = mesh_.other_end(e, v));
        return path;
    }

    /// Noise hides a fold here and there, and a line then ends short of another, or of its own start. The
    /// lines are settled, and each end is joined by the shortest way over the surface ahead to the nearest
    /// vertex of a line within its reach, unless the lines join there already within a few times the reach.
    /// The short branches that are left, ending within twice the scale of where they branch, are no edges.
    /// The lines are settled once more where they were joined.
    std::vector<unsigned> joined(std::vector<unsigned> const& lines) {
        network_type network;
        for (unsigned const h : lines)
            for (unsigned const v : {mesh_.from(h), mesh_.to(h)})
                network[v].push_back(h);
        network = settled(network);
        for (unsigned const end : ends_of(network)) {
            poll_.tick();
            if (network[end].size() != 1)
                continue; // a bridge from another end met it
            double const reach = bridging_scales * reading_.at_vertex(end);
            // the way the line comes, over a scale
            unsigned behind = end;
            for (unsigned h = network[end].front();;) {
                poll_.tick();
                behind = mesh_.other_end(h, behind);
                auto const& at = network[behind];
                if (behind == end || at.size() != 2 ||
                    distance(mesh_.position(behind), mesh_.position(end)) >= reading_.at_vertex(end))
                    break;
                h = at[0] == h ? at[1] : at[0];
            }
            vec3 const way = unit(mesh_.position(end) - mesh_.position(behind));
            cheapest_ways const along = over_lines(network, end, loop_reaches * reach);
            auto const from = shortest_ways(
                end, reach,
                [&](unsigned w) {
                    return along.count(w) == 0 && dot(mesh_.position(w) - mesh_.position(end), way) > 0;
                },
                [&](unsigned w) { return network.count(w) > 0; });
            if (from.target == no_index)
                continue;
            // A bridge runs where the noise hides the fold, not across a face: most of it must fold.
            std::vector<unsigned> bridge;
            for (unsigned v = from.target; v != end;) {
                bridge.push_back(from.reached.at(v).second);
                v = mesh_.other_end(bridge.back(), v);
            }
            vec3 const across = mesh_.position(from.target) - mesh_.position(end);
            std::size_t folding = 0;
            for (unsigned const h : bridge)
                folding += reading_.fold_across(mesh_.from(h), across, 1, near_) > going_on * sharp_angle_;
            if (2 * folding < bridge.size())
                continue;
            for (unsigned const h : bridge) {
                network[mesh_.from(h)].push_back(h);
                network[mesh_.to(h)].push_back(h);
            }
        }
        prune_spurs(network);
        std::vector<unsigned> result;
        for (auto const& [v, at] : settled(network))
            for (unsigned const h : at)
                if (mesh_.from(h) == v)
                    result.push_back(h);
        std::sort(result.begin(), result.end());
        return result;
    }

    /// The vertices where lines of the network end, in order.
    static std::vector<unsigned> ends_of(network_type const& network) {
        std::vector<unsigned> ends;
        for (auto const& [v, at] : network)
            if (at.size() == 1)
                ends.push_back(v);
        std::sort(ends.begin(), ends.end());
        return ends;
    }

    /// The network with each of its paths settled.
    network_type settled(network_type const& network) {
        std::vector<std::vector<unsigned>> paths = paths_of(network);
        std::unordered_map<unsigned, unsigned> uses; // how many paths pass through each vertex
        for (auto const& path : paths)
            for (std::size_t i = 0; i < path.size(); ++i)
                uses[path[i]] += i == 0 || path[i] != path.front();
        for (auto& path : paths)
            for (double const offset : {0.0, 0.5})
                settle(path, offset, uses);
        settle_meetings(paths, uses);
        network_type result;
        for (auto const& path : paths)
            for (std::size_t i = 0; i + 1 < path.size(); ++i) {
                unsigned const h = mesh_.find(path[i], path[i + 1]);
                for (unsigned const v : {path[i], path[i + 1]})
                    if (auto& at = result[v]; std::find(at.begin(), at.end(), h) == at.end())
                        at.push_back(h);
            }
        return result;
    }

    /// The lines as paths between the vertices where they end or branch, and as loops.
    std::vector<std::vector<unsigned>>
    paths_of(std::unordered_map<unsigned, std::vector<unsigned>> const& network) {
        std::vector<std::vector<unsigned>> paths;
        std::unordered_set<unsigned> walked;
        auto const walk = [&](unsigned start, unsigned first) {
            std::vector<unsigned> path{start};
            for (unsigned v = start, h = first;;) {
                poll_.tick();
                walked.insert(key(h));
                v = mesh_.other_end(h, v);
                path.push_back(v);
                auto const& at = network.at(v);
                if (at.size() != 2 || v == start)
                    break;
                h = key(at[0]) == key(h) ? at[1] : at[0];
            }
            paths.push_back(std::move(path));
        };
        std::vector<unsigned> vertices;
        for (auto const& [v, at] : network)
            vertices.push_back(v);
        std::sort(vertices.begin(), vertices.end());
        for (bool const loops : {false, true})
            for (unsigned const v : vertices)
                if (auto const& at = network.at(v); loops == (at.size() == 2))
                    for (unsigned const h : at)
                        if (walked.count(key(h)) == 0)
                            walk(v, h);
        return paths;
    }

    /// Noise moves the folds that the tracer follows by a vertex or two, and the line is settled where the
    /// surface folds most, piece by piece: each piece between anchors some scales apart takes the way through
    /// the vertices near it along which the triangles fold most for its length. A second round with the
    /// anchors moved by half a piece settles them too. Where lines meet, the vertex stays; where a line ends
    /// free, its end moves as far along as the fold takes it for the least cost on the way.
    void settle(std::vector<unsigned>& path, double offset, std::unordered_map<unsigned, unsigned>& uses) {
        std::vector<double> arcs{0.0};
        for (std::size_t i = 1; i < path.size(); ++i)
            arcs.push_back(arcs.back() + distance(mesh_.position(path[i]), mesh_.position(path[i - 1])));
        double scale = 0;
        for (unsigned const v : path)
            scale = std::max(scale, reading_.at_vertex(v));
        double const piece = settling_scales * scale;
        std::vector<std::size_t> anchors{0};
        for (std::size_t i = 1; i + 1 < path.size(); ++i)
            if (std::floor(arcs[i] / piece - offset) > std::floor(arcs[anchors.back()] / piece - offset) &&
                arcs.back() - arcs[i] > piece / 2)
                anchors.push_back(i);
        anchors.push_back(path.size() - 1);
        bool const is_loop = path.front() == path.back();
        std::vector<unsigned> settled;
        for (std::size_t k = 0; k + 1 < anchors.size(); ++k) {
            std::vector<unsigned> old(path.begin() + anchors[k], path.begin() + anchors[k + 1] + 1);
            bool const free_start = k == 0 && !is_loop && uses[path.front()] == 1;
            bool const free_end = k + 2 == anchors.size() && !is_loop && uses[path.back()] == 1;
            std::vector<unsigned> way;
            if (free_start && !free_end) {
                std::reverse(old.begin(), old.end());
                way = settled_way(old, true, uses);
                std::reverse(old.begin(), old.end());
                std::reverse(way.begin(), way.end());
            } else {
                way = settled_way(old, free_end, uses);
            }
            for (unsigned const v : old)
                --uses[v];
            for (unsigned const v : way)
                ++uses[v];
            settled.insert(settled.end(), way.begin() + (settled.empty() ? 0 : 1), way.end());
        }
        path = std::move(settled);
    }

    using cheapest_ways = std::unordered_map<unsigned, std::pair<double, unsigned>>; ///< cost and edge in

    /// The cheapest ways from a vertex, by Dijkstra's search: `onward(u, cost, offer)` offers each step on
    /// from a vertex as `offer(w, cost, edge)`, and the search ends once `stop` holds for the cheapest vertex
    /// left.
    template <class Onward, class Stop>
    cheapest_ways cheapest_from(unsigned start, Onward const& onward, Stop const& stop) {
        cheapest_ways best{{start, {0.0, no_index}}};
        std::vector<std::pair<double, unsigned>> heap{{0.0, start}};
        auto const offer = [&](unsigned w, double to_w, unsigned h) {
            if (auto const [entry, is_new] = best.try_emplace(w, to_w, h);
                is_new || to_w < entry->second.first) {
                entry->second = {to_w, h};
                heap.emplace_back(to_w, w);
                std::push_heap(heap.begin(), heap.end(), std::greater<>());
            }
        };
        while (!heap.empty()) {
            poll_.tick();
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            auto const [cost, u] = heap.back();
            heap.pop_back();
            if (cost > best[u].first)
                continue;
            if (stop(u))
                break;
            onward(u, cost, offer);
        }
        return best;
    }

    /// The vertices within a scale of some pieces of line that no other line passes.
    std::unordered_set<unsigned> corridor(std::vector<std::vector<unsigned>> const& pieces,
                                          std::unordered_map<unsigned, unsigned> const& uses) {
        std::unordered_set<unsigned> own, near;
        for (auto const& piece : pieces)
            own.insert(piece.begin(), piece.end());
        near = own;
        for (unsigned const start : own) {
            double const reach = reading_.at_vertex(start);
            std::vector<unsigned> pending{start};
            while (!pending.empty()) {
                poll_.tick();
                unsigned const u = pending.back();
                pending.pop_back();
                for (unsigned const h : mesh_.edges_at(u)) {
                    unsigned const w = mesh_.other_end(h, u);
                    auto const found = uses.find(w);
                    if (mesh_.twin(h) != no_index &&
                        distance(mesh_.position(w), mesh_.position(start)) <= reach &&
                        (found == uses.end() || found->second == 0) && near.insert(w).second)
                        pending.push_back(w);
                }
            }
        }
        return near;
    }

    /// The fold of a piece of line, as it reads where the piece runs closest to the line.
    double fold_of(std::vector<unsigned> const& piece) {
        vec3 const chord = mesh_.position(piece.back()) - mesh_.position(piece.front());
        double fold = 0;
        for (unsigned const v : piece)
            fold = std::max(fold, reading_.fold_across(v, chord, 1, near_));
        return fold;
    }

    /// The cheapest ways from a vertex through a corridor, until `last` is reached if it is given. Each edge
    /// costs its length times how much less than a half turn it folds, as far as it runs along the line: an
    /// edge across the line is no part of it, however it folds. A spike of noise on the line folds more than
    /// the line: no edge counts for more than the line's fold.
    cheapest_ways fold_ways(unsigned first, std::unordered_set<unsigned> const& near, double fold, vec3 along,
                            unsigned last = no_index) {
        along = unit(along);
        return cheapest_from(
            first,
            [&](unsigned u, double cost, auto const& offer) {
                for (unsigned const h : mesh_.edges_at(u)) {
                    unsigned const w = mesh_.other_end(h, u);
                    if (near.count(w) == 0 || mesh_.twin(h) == no_index)
                        continue;
                    double const length = mesh_.length(h);
                    double const running = std::abs(dot(mesh_.end(h) - mesh_.start(h), along)) / length;
                    offer(w, cost + length * (pi - running * std::min(surface_.fold_angle(h), fold)), h);
                }
            },
            [&](unsigned u) { return u == last; });
    }

    /// The way that `fold_ways` found from its first vertex to `end`.
    std::vector<unsigned> way_to(cheapest_ways const& best, unsigned end) const {
        std::vector<unsigned> way{end};
        for (unsigned h = best.at(end).second; h != no_index; h = best.at(way.back()).second)
            way.push_back(mesh_.other_end(h, way.back()));
        std::reverse(way.begin(), way.end());
        return way;
    }

    /// The way from the first vertex of a piece to its last, or with a free end to the vertex near the last
    /// that costs least for its progress, through the corridor round the piece, along which the triangles
    /// fold most for its length; the piece itself if there is none.
    std::vector<unsigned> settled_way(std::vector<unsigned> const& piece, bool free_end,
                                      std::unordered_map<unsigned, unsigned> const& uses) {
        unsigned const first = piece.front(), last = piece.back();
        cheapest_ways const best =
            fold_ways(first, corridor({piece}, uses), fold_of(piece),
                      mesh_.position(last) - mesh_.position(first), free_end ? no_index : last);
        unsigned end = last;
        if (free_end) {
            vec3 const chord = mesh_.position(last) - mesh_.position(first);
            double const reach = reading_.at_vertex(last), least_progress = norm(chord) / 2;
            double cheapest = infinity;
            for (auto const& [v, entry] : best)
                if (double const progress = dot(mesh_.position(v) - mesh_.position(first), unit(chord));
                    progress > least_progress && distance(mesh_.position(v), mesh_.position(last)) <= reach &&
                    entry.first / progress < cheapest) {
                    cheapest = entry.first / progress;
                    end = v;
                }
        }
        return best.count(end) > 0 ? way_to(best, end) : piece;
    }

    /// Where lines meet, noise moves the meeting as it moves the lines. Each meeting is settled at the vertex
    /// near it whose ways back to anchors some scales along each line cost least together.
    void settle_meetings(std::vector<std::vector<unsigned>>& paths,
                         std::unordered_map<unsigned, unsigned>& uses) {
        std::map<unsigned, std::vector<std::pair<std::size_t, bool>>> meetings; // path ends, at front or not
        for (std::size_t i = 0; i < paths.size(); ++i)
            if (paths[i].size() > 1 && paths[i].front() != paths[i].back()) {
                meetings[paths[i].front()].emplace_back(i, true);
                meetings[paths[i].back()].emplace_back(i, false);
            }
        for (auto const& [meeting, ends] : meetings) {
            poll_.tick();
            if (ends.size() < 3)
                continue;
            // Each piece runs from the meeting back to its anchor, but no further than half its path.
            std::vector<std::vector<unsigned>> pieces;
            double const reach = settling_scales * reading_.at_vertex(meeting);
            if (std::any_of(ends.begin(), ends.end(),
                            [&](auto const& end) { return paths[end.first].size() < 2; }))
                continue; // a line that another meeting took in whole
            for (auto const& [i, at_front] : ends) {
                std::vector<unsigned> path = paths[i];
                if (!at_front)
                    std::reverse(path.begin(), path.end());
                std::size_t const middle = std::max<std::size_t>(1, (path.size() - 1) / 2);
                std::size_t k = 0;
                for (double arc = 0; k < middle && arc < reach; ++k)
                    arc += distance(mesh_.position(path[k + 1]), mesh_.position(path[k]));
                pieces.emplace_back(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            }
            std::unordered_set<unsigned> const near = corridor(pieces, uses);
            std::vector<cheapest_ways> ways;
            for (auto const& piece : pieces)
                ways.push_back(fold_ways(piece.back(), near, fold_of(piece),
                                         mesh_.position(piece.back()) - mesh_.position(piece.front())));
            // Where the lines run straight towards the meeting, it lies where they would meet: the noise
            // averages out along them. Elsewhere it lies where the ways to it fold most.
            std::optional<vec3> const crossing = where_lines_meet(pieces, meeting);
            unsigned best = meeting;
            double cheapest = infinity;
            for (unsigned const v : near) {
                double cost = 0;
                for (auto const& from : ways)
                    if (auto const found = from.find(v); found != from.end())
                        cost += found->second.first;
                    else
                        cost = infinity;
                if (crossing && cost < infinity)
                    cost = distance(mesh_.position(v), *crossing);
                if (cost < cheapest || (cost == cheapest && v < best)) {
                    cheapest = cost;
                    best = v;
                }
            }
            if (best == meeting)
                continue;
            for (std::size_t n = 0; n < ends.size(); ++n) {
                auto const [i, at_front] = ends[n];
                std::vector<unsigned> way = way_to(ways[n], best); // from the anchor to the new meeting
                std::reverse(way.begin(), way.end());
                for (unsigned const v : pieces[n])
                    --uses[v];
                for (unsigned const v : way)
                    ++uses[v];
                std::vector<unsigned>& path = paths[i];
                if (!at_front)
                    std::reverse(path.begin(), path.end());
                path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(pieces[n].size()));
                path.insert(path.begin(), way.begin(), way.end());
                if (!at_front)
                    std::reverse(path.begin(), path.end());
            }
        }
    }

    /// The point nearest to the straight lines fitted to the pieces beyond a scale from the meeting, where
    /// at least three run straight and not all in parallel; nothing where they do not.
    std::optional<vec3> where_lines_meet(std::vector<std::vector<unsigned>> const& pieces, unsigned meeting) {
        double const scale = reading_.at_vertex(meeting);
        double system[3][4] = {};
        std::size_t straight = 0;
        for (auto const& piece : pieces) {
            std::vector<vec3> far;
            for (unsigned const v : piece)
                if (distance(mesh_.position(v), mesh_.position(meeting)) > scale)
                    far.push_back(mesh_.position(v));
            if (far.size() < 3)
                continue;
            vec3 centre;
            for (vec3 const& p : far)
                centre += p / static_cast<double>(far.size());
            // The principal direction of the points, by power iteration from the chord.
            vec3 direction = unit(far.back() - far.front());
            for (int round = 0; round < 8; ++round) {
                vec3 next;
                for (vec3 const& p : far)
                    next += dot(p - centre, direction) * (p - centre);
                direction = unit(next);
            }
            double spread = 0, length = 0;
            for (vec3 const& p : far) {
                vec3 const offset = p - centre;
                double const along = dot(offset, direction);
                spread = std::max(spread, norm(offset - along * direction));
                length = std::max(length, std::abs(along));
            }
            if (!(spread < straight_spread * length))
                continue;
            ++straight;
            double const d[3] = {direction.x, direction.y, direction.z},
                         c[3] = {centre.x, centre.y, centre.z};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    double const projector = (i == j ? 1 : 0) - d[i] * d[j];
                    system[i][j] += projector;
                    system[i][3] += projector * c[j];
                }
        }
        if (straight < 3)
            return std::nullopt;
        // Cramer's rule; lines all but parallel, or all in one plane through a line, leave it singular.
        auto const determinant = [&](int replaced) {
            auto const at = [&](int i, int j) { return system[i][j == replaced ? 3 : j]; };
            return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
                   at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
                   at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
        };
        double const whole = determinant(-1);
        double const count = static_cast<double>(straight);
        if (!(std::abs(whole) > least_determinant * count * count * count))
            return std::nullopt;
        vec3 const point{determinant(0) / whole, determinant(1) / whole, determinant(2) / whole};
        if (!(distance(point, mesh_.position(meeting)) <= settling_scales * scale))
            return std::nullopt;
        return point;
    }

    /// The distances along the lines from a vertex, up to a limit.
    cheapest_ways over_lines(std::unordered_map<unsigned, std::vector<unsigned>> const& network,
                             unsigned start, double limit) {
        return cheapest_from(
            start,
            [&](unsigned u, double length, auto const& offer) {
                for (unsigned const h : network.at(u))
                    if (double const to_w = length + mesh_.length(h); to_w <= limit)
                        offer(mesh_.other_end(h, u), to_w, h);
            },
            [](unsigned) { return false; });
    }

    struct ways {
        unsigned target = no_index;
        cheapest_ways reached; ///< with the edge by which each vertex was reached
    };

    /// Shortest ways over the surface from a vertex, within a reach and through vertices that `may_enter`,
    /// until one that `is_target`.
    template <class MayEnter, class IsTarget>
    ways shortest_ways(unsigned start, double reach, MayEnter const& may_enter, IsTarget const& is_target) {
        ways result;
        result.reached = cheapest_from(
            start,
            [&](unsigned u, double length, auto const& offer) {
                for (unsigned const h : mesh_.edges_at(u)) {
                    unsigned const w = mesh_.other_end(h, u);
                    if (double const to_w = length + mesh_.length(h); to_w <= reach && may_enter(w))
                        offer(w, to_w, h);
                }
            },
            [&](unsigned u) {
                if (u == start || !is_target(u))
                    return false;
                result.target = u;
                return true;
            });
        return result;
    }

    /// Takes away the branches that end within twice their scale of the line they leave.
    void prune_spurs(std::unordered_map<unsigned, std::vector<unsigned>>& network) {
        for (unsigned const end : ends_of(network)) {
            poll_.tick();
            if (auto const found = network.find(end); found == network.end() || found->second.size() != 1)
                continue;
            std::vector<unsigned> branch;
            double length = 0;
            unsigned v = end, came = no_index;
            while (network[v].size() == 2 || v == end) {
                auto const& at = network[v];
                unsigned const h = at[0] == came && at.size() > 1 ? at[1] : at[0];
                branch.push_back(h);
                length += mesh_.length(h);
                came = h;
                v = mesh_.other_end(h, v);
                if (v == end || length > spur_scales * reading_.at_vertex(end))
                    break;
            }
            if (network[v].size() < 3 || length > spur_scales * reading_.at_vertex(end))
                continue;
            for (unsigned const h : branch)
                for (unsigned const u : {mesh_.from(h), mesh_.to(h)}) {
                    auto& at = network[u];
                    at.erase(std::find(at.begin(), at.end(), h));
                    if (at.empty())
                        network.erase(u);
                }
        }
    }

    /// The vertex a scale back along the chain from its end v, or as far back as it goes.
    unsigned trail(std::vector<unsigned> const& chain, unsigned v, unsigned back) const {
        double const reach = reading_.at_vertex(v) > 0 ? reading_.at_vertex(v) : reading_.at_vertex(back);
        unsigned u = v;
        for (auto e = chain.rbegin(); e != chain.rend(); ++e) {
            u = mesh_.other_end(*e, u);
            if (distance(mesh_.position(u), mesh_.position(v)) >= reach)
                break;
        }
        return u == v ? back : u;
    }

    bool is_near_line(unsigned v) const { return beside_[v] != vec3{}; }

    /// Whether a line going this way at v would run beside one found before, rather than towards it.
    bool runs_beside(unsigned v, vec3 way) const {
        return std::abs(dot(beside_[v], way)) > std::cos(meeting_angle);
    }

    /// Marks the vertices near a line, where no other is to begin or go along it.
    void crowd_round(std::vector<unsigned> const& path) {
        for (std::size_t i = 0; i < path.size(); ++i) {
            unsigned const start = path[i];
            vec3 const along = unit(mesh_.position(path[std::min(i + 1, path.size() - 1)]) -
                                    mesh_.position(path[i > 0 ? i - 1 : 0]));
            double const reach = crowding * reading_.at_vertex(start);
            beside_[start] = along;
            spread_from(mesh_, start, poll_, [&](unsigned, unsigned w) {
                if (beside_[w] != vec3{} || !(distance(mesh_.position(w), mesh_.position(start)) <= reach))
                    return false;
                beside_[w] = along;
                return true;
            });
        }
    }

    static constexpr double crowding = 2;
    static constexpr double meeting_angle = 45 * degree;

    reference_surface const& surface_;
    half_edge_mesh const& mesh_;
    surface_reading const& reading_;
    double sharp_angle_;
    triangle_gatherer& near_;
    poller& poll_;
    std::vector<bool> claimed_; ///< on a traced line
    std::vector<vec3> beside_;  ///< the way of the line that each vertex lies near, or zero
    std::unordered_set<unsigned> taken_;
    std::unordered_map<unsigned, double> strengths_;
    std::vector<std::vector<unsigned>> paths_; ///< the vertices of each line kept, in order along it
};

void mark_sharp_edges(reference_surface& surface, clean_input const& input, double sharp_angle,
                      surface_reading const& reading, poller& poll) {
    half_edge_mesh& mesh = surface.mesh;
    fold_limit const sharp(sharp_angle), flat(std::nextafter(folded_flat, 0.0));
    std::size_t hard_edges_found = 0;
    std::vector<unsigned> read_through_noise;
    triangle_gatherer near(mesh);
    auto const is_sharp = [&](unsigned h) {
        bool const misleads =
            surface.misleading[mesh.triangle_of(h)] || surface.misleading[mesh.triangle_of(mesh.twin(h))];
        return surface.folds_beyond(h, sharp) &&
               (!misleads || fold_beside_sliver(surface, near, h) > sharp_angle);
    };
    for (unsigned const h : mesh.edges()) {
        poll.tick();
        bool const hard = input.hard_edges.count(edge_key(mesh.node(mesh.from(h)), mesh.node(mesh.to(h))));
        hard_edges_found += hard;
        if (hard || mesh.twin(h) == no_index || (reading.at_edge(h) == 0 && is_sharp(h)))
            mesh.set_line(h, untraced);
        else if (reading.at_edge(h) > 0 && surface.folds_beyond(h, sharp) && reading.fold(h) > sharp_angle)
            read_through_noise.push_back(h);
        require(mesh.twin(h) == no_index || !surface.folds_beyond(h, flat), self_intersection);
    }
    require(hard_edges_found == input.hard_edges.size(), bad_input);
    if (read_through_noise.empty())
        return;
    auto const traced = fold_tracer(surface, reading, sharp_angle, near, poll).trace(read_through_noise);
    for (unsigned const h : traced)
        mesh.set_line(h, untraced);
}

/// The largest triangles come first, as their planes are known best.
///
/// On a curved face most triangles take no neighbour into their plane. Those are left out of the order, and
/// a facet does not take one whose turn to be a facet of its own would have come earlier.
partition flat_facets(reference_surface const& surface, poller& poll) {
    half_edge_mesh const& mesh = surface.mesh;
    auto const joins = [&](unsigned seed, unsigned h) {
        vec3 const offset = mesh.position(mesh.apex(mesh.twin(h))) - mesh.start(3 * seed);
        return !mesh.on_line(h) && std::abs(dot(offset, surface.normals[seed])) <= surface.noise;
    };
    std::vector<double> areas;
    std::vector<bool> grows;
    std::vector<unsigned> seeds;
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        poll.tick();
        areas.push_back(norm(area_normal(mesh.points(t))));
        auto const sides = mesh.sides(t);
        grows.push_back(std::any_of(sides.begin(), sides.end(),
                                    [&](unsigned h) { return mesh.twin(h) != no_index && joins(t, h); }));
        if (grows.back())
            seeds.push_back(t);
    }
    auto const earlier = [&](unsigned a, unsigned b) {
        return areas[a] > areas[b] || (areas[a] == areas[b] && a < b);
    };
    std::sort(seeds.begin(), seeds.end(), earlier);
    partition facets = grow_parts(
        mesh, seeds,
        [&](unsigned seed, unsigned h) {
            unsigned const across = mesh.triangle_of(mesh.twin(h));
            return joins(seed, h) && (grows[across] || !earlier(across, seed));
        },
        poll);
    for (unsigned& facet : facets.part_of)
        if (facet == no_index)
            facet = facets.count++;
    number_by_first_triangle(facets);
    return facets;
}

/// The normals round a vertex, each with the angle that it spans there. Where the surface is read exactly,
/// a sliver whose normal is misleading counts with the normal of the surface round it.
std::vector<std::pair<vec3, double>> normals_round(reference_surface const& surface, unsigned v, bool exact) {
    half_edge_mesh const& mesh = surface.mesh;
    std::vector<std::pair<vec3, double>> round;
    for (unsigned const h : mesh.leaving(v)) {
        unsigned const t = mesh.triangle_of(h);
        round.emplace_back(exact ? surface.smoothed_normal(t) : surface.normals[t],
                           corner_angle(mesh.points_from(h)));
    }
    return round;
}

/// The spread of the normals round a vertex without feature edges if it may be a tip, or 0. At a tip they
/// spread widely, or much further than the single folds there account for.
double tip_spread(reference_surface const& surface, unsigned v, bool exact) {
    auto const round = normals_round(surface, v, exact);
    // The mean lies among the normals, so where all of them lie within a quarter of the polygon bend of the
    // first, the spread is below that bend.
    double const close = std::cos(0.99 * polygon_bend / 4);
    if (std::all_of(round.begin(), round.end(),
                    [&](auto const& n) { return dot(n.first, round[0].first) > close; }))
        return 0;
    vec3 mean;
    double strongest_fold = 0, spread = 0;
    for (std::size_t i = 0; i < round.size(); ++i) {
        mean += round[i].second * round[i].first;
        strongest_fold =
            std::max(strongest_fold, angle_between(round[i].first, round[(i + 1) % round.size()].first));
    }
    for (auto const& [normal, angle] : round)
        spread = std::max(spread, 2 * angle_between(mean, normal));
    return spread > 60 * degree || spread > std::max(polygon_bend, 3 * strongest_fold) ? spread : 0;
}

/// Whether a line passes within a distance of a vertex, over the surface. The marks are those of the vertices
/// seen, stamped with the vertex searched from.
bool has_line_within(half_edge_mesh const& mesh, unsigned v, double reach, std::vector<unsigned>& marks,
                     poller& poll) {
    marks[v] = v;
    bool near = mesh.lines_at(v) > 0;
    spread_from(mesh, v, poll, [&](unsigned, unsigned w) {
        if (near || marks[w] == v || !(distance(mesh.position(w), mesh.position(v)) <= reach))
            return false;
        marks[w] = v;
        near = mesh.lines_at(w) > 0;
        return true;
    });
    return near;
}

/// Through noise, a tip is one where the surface read at its scale has one, and the widest spread nearby.
/// Near a line, the line accounts for the spread.
void mark_tips(reference_surface& surface, surface_reading const& reading, poller& poll) {
    half_edge_mesh const& mesh = surface.mesh;
    std::vector<std::pair<double, unsigned>> read_through_noise;
    surface.corner.assign(mesh.vertex_slots(), false);
    std::vector<unsigned> marks(mesh.vertex_slots(), no_index);
    for (unsigned v = 0; v < mesh.vertex_slots(); ++v) {
        poll.tick();
        if (mesh.lines_at(v) > 0)
            continue;
        bool const exact = reading.at_vertex(v) == 0;
        if (double const spread = tip_spread(surface, v, exact); spread > 0 && exact)
            surface.corner[v] = true;
        else if (spread > 0 && reading.is_tip(v) &&
                 !has_line_within(mesh, v, 2 * reading.at_vertex(v), marks, poll))
            read_through_noise.emplace_back(spread, v);
    }
    for (unsigned const v : reading.strongest(std::move(read_through_noise), poll))
        surface.corner[v] = true;
}

std::vector<bool> flat_triangles(reference_surface const& surface, poller& poll) {
    half_edge_mesh const& mesh = surface.mesh;
    std::vector<bool> enclosed(surface.facets.count, true), flat;
    for (unsigned h = 0; h < mesh.half_edge_slots(); ++h) {
        poll.tick();
        if (surface.is_smooth_fold(h))
            enclosed[surface.facets.at(h)] = false;
    }
    for (unsigned const facet : surface.facets.part_of)
        flat.push_back(enclosed[facet]);
    return flat;
}

std::size_t count_line_edges(half_edge_mesh const& mesh) {
    std::size_t count = 0;
    for (unsigned const h : mesh.edges())
        count += mesh.on_line(h);
    return count;
}

/// Hard nodes stay, and so do those in which the surface touches itself.
void mark_fixed_nodes(reference_surface& surface, clean_input const& input) {
    for (unsigned v = 0; v < surface.mesh.vertex_slots(); ++v)
        if (unsigned const node = surface.mesh.node(v); node != v || input.hard_nodes[node])
            surface.corner[v] = surface.corner[node] = true;
}

} // namespace

reference_surface find_features(clean_input const& input, feature_rules const& rules, poller& poll) {
    reference_surface surface{half_edge_mesh(input.points, input.triangles, &poll), input.noise};
    half_edge_mesh const& mesh = surface.mesh;
    surface.normals.reserve(mesh.triangle_slots());
    for (unsigned t = 0; t < mesh.triangle_slots(); ++t) {
        poll.tick();
        surface.normals.push_back(unit(area_normal(mesh.points(t))));
    }

    surface.misleading = misleading_slivers(mesh, surface.normals, poll);
    surface_reading const reading(mesh, surface.normals, surface.noise, rules.element_size, poll);
    surface.reading_scales = reading.scales();
    surface.noise_heights = reading.noise_heights();
    mark_sharp_edges(surface, input, rules.sharp_angle, reading, poll);
    surface.patches = parts_between_lines(mesh, poll);
    surface.facets = flat_facets(surface, poll);
    surface.smoothed_normals = reading.smoothed_normals(surface.normals, surface.misleading, poll);
    mark_tips(surface, reading, poll);
    std::size_t const sharp_edges = count_line_edges(mesh);
    mark_creases(surface, rules, poll);
    surface.flat = flat_triangles(surface, poll);
    mark_fixed_nodes(surface, input);
    find_feature_lines(surface, rules, reading, poll);
    // Normals near a feature line are read on their own side of it, so new lines call for them anew.
    if (count_line_edges(mesh) != sharp_edges)
        surface.smoothed_normals = reading.smoothed_normals(surface.normals, surface.misleading, poll);
    return surface;
}

} // namespace meshkit::detail::remesh
