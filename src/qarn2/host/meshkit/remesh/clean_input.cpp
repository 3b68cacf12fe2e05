/*
 * Prepares a surface for remeshing: scales it to a convenient size around its middle, welds nodes
 * that coincide, and removes triangles that have collapsed to a line. Scaling comes first, because
 * the later tolerances are lengths in scaled units. Welding must precede cap removal, which finds
 * neighbours by shared node numbers. Throughout, `sources` moves in step with `triangles` and
 * names the input triangle a piece came from. A surface that cannot be repaired ends the run with
 * `unfit_surface`.
 */
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/remesh/clean_input.hpp>
#include <qarn2/host/meshkit/remesh/shapes.hpp>
#include <qarn2/host/meshkit/tools.hpp>

#include <map>
#include <numeric>

namespace meshkit::detail::remesh {
namespace {

using data_type = surf_remesh_t3::mesher::data_type;

void set_scale(clean_input& input, double scale) {
    require(scale >= least_unit_of_length, unfit_surface);
    input.scale = scale;
    // Only corners of triangles count, so a stray unused node shifts neither the origin nor the
    // diagonal.
    box3 box;
    for (triangle const& corners : input.triangles)
        for (unsigned const node : corners)
            box.add(input.points[node]);
    // With scale 4 a middle of 9.5 becomes round(2.375) * 4 = 8. An origin of so few digits costs
    // the subtraction below little accuracy.
    auto const multiple = [&](double coordinate) { return std::round(coordinate / scale) * scale; };
    vec3 const middle = box.centre();
    input.origin = {multiple(middle.x), multiple(middle.y), multiple(middle.z)};
    for (vec3& point : input.points)
        point = (point - input.origin) / input.scale;
    // The noise is 1e-10 of this until the diagonal falls below about 2.8e-4, as for a model that
    // is tiny beside its distance from zero; there the rounding of the coordinates sets the floor.
    input.diagonal = norm(box.extent()) / input.scale;
    // The second term matters for a small model.
    input.noise = std::max(1e-10 * input.diagonal, 128 * std::numeric_limits<double>::epsilon());
}

/// For each node the one that stands for it. A hard node is preferred to others in the same place.
std::vector<unsigned> representatives(data_type const& data, double tolerance, poller& poll) {
    dense1D<unsigned> merged;
    // The triangles are copied because tables share storage, and the caller's must not change.
    // Positions here are still unscaled, so the tolerance must be in input units.
    if (tools::merge(data.positions, data.triangles.copy(), merged, tolerance, 0, poll.handler()) !=
        tool_done) {
        poll.ask(); // the merge fails when it is interrupted, too
        throw failure{bad_input};
    }
    // If nodes 0 and 1 merge into 0 and node 1 is hard, preferred[0] becomes 1 and both map to 1.
    // Of several hard nodes in one place the last listed wins.
    std::vector<unsigned> preferred(merged.size());
    std::iota(preferred.begin(), preferred.end(), 0u);
    for (unsigned const node : data.hard_nodes)
        preferred[merged[node]] = node;
    std::vector<unsigned> result;
    for (unsigned const node : merged)
        result.push_back(preferred[node]);
    return result;
}

void drop_collapsed_triangles(clean_input& input) {
    std::size_t kept = 0;
    for (std::size_t t = 0; t < input.triangles.size(); ++t) {
        auto const [a, b, c] = input.triangles[t];
        if (a == b || b == c || c == a)
            continue;
        // `kept` never runs ahead of t, so compacting in place overwrites nothing still to be
        // read.
        input.triangles[kept] = input.triangles[t];
        input.sources[kept++] = input.sources[t];
    }
    input.triangles.resize(kept);
    input.sources.resize(kept);
}

void weld(clean_input& input, data_type const& data, double tolerance, poller& poll) {
    auto const node_for = representatives(data, tolerance * input.scale, poll);
    for (triangle& corners : input.triangles)
        for (unsigned& node : corners)
            node = node_for[node];
    poll.ask();
    drop_collapsed_triangles(input);
    poll.ask();

    // Hard nodes and edges come with input numbers and must pass through the same map as the
    // triangles, or they would name nodes no longer in use.
    input.hard_nodes.resize(input.points.size());
    for (unsigned const node : data.hard_nodes)
        input.hard_nodes[node_for[node]] = true;
    for (auto const& ends : to_elements<2>(data.hard_edges)) {
        unsigned const a = node_for[ends[0]], b = node_for[ends[1]];
        // The ends of a hard edge become hard even when welding has shrunk the edge to a point,
        // which is then not kept as an edge.
        input.hard_nodes[a] = input.hard_nodes[b] = true;
        if (a != b)
            input.hard_edges.insert(edge_key(a, b));
    }
}

/// Gets rid of caps, triangles with a corner on the opposite side, by dividing the neighbour at that corner.
class cap_remover {
public:
    cap_remover(clean_input& input, double tolerance, poller& poll)
        : input_(input), tolerance_(tolerance), poll_(poll) {}

    void run() {
        std::vector<unsigned> caps(input_.triangles.size());
        std::iota(caps.begin(), caps.end(), 0u);
        keep_caps(caps);
        if (caps.empty())
            return;
        // Fails if two triangles run along a side in the same direction, as when their
        // orientations disagree or three meet at an edge. This is checked only when there are
        // caps.
        for (unsigned t = 0; t < input_.triangles.size(); ++t) {
            poll_.tick();
            enter(t);
        }
        // A cap may have to wait for its neighbour, and dividing a sliver may make a new one.
        for (std::size_t rounds_left = 2 * caps.size() + 8; !caps.empty(); --rounds_left) {
            bool progress = false;
            // Loops over a copy because `remove` appends to `caps`, and tests again because an
            // earlier removal may have changed t.
            for (unsigned const t : std::vector(caps))
                progress |= is_cap(t) && remove(t, caps);
            // A round that removes nothing would repeat for ever. The limit also stops caps that
            // keep making new ones: 3 caps allow 14 rounds.
            require(progress && rounds_left > 0, unfit_surface);
            keep_caps(caps);
        }
        drop_collapsed_triangles(input_);
    }

private:
    bool is_cap(unsigned t) const {
        auto const [a, b, c] = input_.triangles[t];
        // An erased triangle has equal corners and must not count as a cap again.
        return a != b && is_degenerate({input_.points[a], input_.points[b], input_.points[c]}, tolerance_);
    }

    void keep_caps(std::vector<unsigned>& list) const {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](unsigned t) {
                                      poll_.tick();
                                      return !is_cap(t);
                                  }),
                   list.end());
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }

    // Rotating keeps the orientation and puts the corner opposite the longest side last. Side
    // lengths 3, 5, 4 turn a, b, c into b, c, a.
    triangle longest_side_first(unsigned t) const {
        triangle corners = input_.triangles[t];
        auto const length = [&](int i) {
            return distance(input_.points[corners[i]], input_.points[corners[(i + 1) % 3]]);
        };
        int const first = length(0) >= std::max(length(1), length(2)) ? 0 : length(1) >= length(2) ? 1 : 2;
        std::rotate(corners.begin(), corners.begin() + first, corners.end());
        return corners;
    }

    void enter(unsigned t) {
        auto const [a, b, c] = input_.triangles[t];
        for (auto const& side : {std::pair(a, b), std::pair(b, c), std::pair(c, a)})
            require(left_of_.emplace(side, t).second, unfit_surface);
    }

    void erase(unsigned t) {
        auto const [a, b, c] = input_.triangles[t];
        for (auto const& side : {std::pair(a, b), std::pair(b, c), std::pair(c, a)})
            left_of_.erase(side);
        // Leaves a collapsed placeholder, so that the triangle numbers in `caps` and `left_of_`
        // stay valid until the final compaction.
        input_.triangles[t] = {a, a, a};
    }

    // Corner c lies on the longest side ab. At a boundary the cap just goes; otherwise the
    // triangle across ab is split at c. Returns false, with nothing changed, if that cannot be
    // done yet.
    bool remove(unsigned t, std::vector<unsigned>& suspects) {
        auto const [a, b, c] = longest_side_first(t);
        auto const across = left_of_.find({b, a});
        if (across == left_of_.end()) {
            erase(t);
        } else {
            unsigned const neighbour = across->second;
            triangle const other = longest_side_first(neighbour);
            // The neighbour's third corner: if its corners add up to 20 and a and b are 4 and 7, d
            // is 9.
            unsigned const d = other[0] + other[1] + other[2] - a - b;
            // A neighbour that is itself a cap with another longest side has to be divided across
            // that side first. An existing side between c and d would clash with the one about to
            // be made.
            if ((is_cap(neighbour) && other[2] != d) || c == d || left_of_.count({c, d}) ||
                left_of_.count({d, c}))
                return false;
            // Both must leave the map before the new pieces enter, since the pieces reuse their
            // outer sides.
            erase(t);
            erase(neighbour);
            // The outer sides ad, db, bc and ca keep their directions. Both pieces lie in the old
            // neighbour, so both take its source.
            input_.triangles[t] = {a, d, c};
            input_.triangles[neighbour] = {d, b, c};
            input_.sources[t] = input_.sources[neighbour];
            enter(t);
            enter(neighbour);
            // Either piece may be a cap; t is on the list already.
            suspects.push_back(neighbour);
        }
        // A hard edge along ab now runs through c, so it continues as two edges, with c held as
        // well.
        if (input_.hard_edges.erase(edge_key(a, b))) {
            input_.hard_edges.insert({edge_key(a, c), edge_key(c, b)});
            input_.hard_nodes[c] = true;
        }
        return true;
    }

    clean_input& input_;
    double tolerance_;
    poller& poll_;
    // The triangle that has a side in this direction; its neighbour across that side is found
    // under the reversed pair.
    std::map<std::pair<unsigned, unsigned>, unsigned> left_of_;
};

} // namespace

clean_input clean(data_type const& data, double coincidence_tolerance, poller& poll) {
    // Each step passes over the whole input once, which for a large one is as long as the host should wait.
    clean_input input;
    input.points = to_points(data.positions);
    poll.ask();
    input.triangles = to_elements<3>(data.triangles);
    poll.ask();
    input.sources.resize(input.triangles.size());
    std::iota(input.sources.begin(), input.sources.end(), 0u);
    double const unit = unit_of_length(data.positions, data.triangles, 3);
    poll.ask();
    set_scale(input, unit);
    poll.ask();
    // The caller's tolerance is in input units and is brought to scaled ones. It never drops below
    // four times the noise.
    weld(input, data, std::max(coincidence_tolerance / input.scale, 4 * input.noise), poll);
    cap_remover(input, input.noise, poll).run();
    require(!input.triangles.empty(), unfit_surface);
    return input;
}

} // namespace meshkit::detail::remesh
