/*
 * Inserts points one at a time into a cube of six tetrahedra that encloses them all. For each
 * point a walk finds the tetrahedron that holds it, the conflicting tetrahedra are flooded from
 * there, and a fan to the point fills the hole. The walk starts at the tetrahedron made last,
 * which is near only because the points were first sorted in space, round by round. Points without
 * a positive spacing keep their numbers but are not inserted.
 */
#include <qarn2/host/meshkit/tetra/delaunay.hpp>
#include <qarn2/host/meshkit/tetra/insertion.hpp>
#include <qarn2/host/meshkit/tetra/predicates.hpp>

namespace meshkit::detail::tetra {
namespace {

/// Weights are up to this much of the squared spacing: far above rounding, and too little to hide a point.
constexpr double weight_per_squared_spacing = 1e-7;

using node_iterator = std::vector<unsigned>::iterator;

box3 box_of(std::vector<vec3> const& points, node_iterator first, node_iterator last) {
    box3 box;
    std::for_each(first, last, [&](unsigned node) { box.add(points[node]); });
    return box;
}

/// Random rounds, each eight times as large as the one before and sorted in space: the walks stay short and
/// no regular input provokes large cavities (Amenta, Choi and Rote, "Incremental constructions con BRIO").
void order_for_insertion(std::vector<vec3> const& points, std::vector<unsigned>& nodes,
                         std::minstd_rand& random) {
    for (std::size_t i = nodes.size(); i > 1; --i)
        std::swap(nodes[i - 1], nodes[random() % i]);
    // For 100 nodes the rounds are [12, 100), [1, 12) and [0, 1). They are cut from the back, but
    // insertion runs from the front and so meets the smallest round first.
    for (std::size_t end = nodes.size(); end > 0; end /= 8)
        sort_spatially(points, nodes.begin() + end / 8, nodes.begin() + end);
}

/// Adds the corners of a cube round the box, and its six tetrahedra.
void enclose(tet_mesh& mesh, box3 const& box) {
    double const reach = 2 * norm(box.extent());
    unsigned const first = mesh.node_count();
    for (unsigned i = 0; i < 8; ++i)
        mesh.add_node(box.centre() +
                      reach * vec3{i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
    // Each corner differs from the next in one bit, so this closed path runs along cube edges.
    // With the diagonal from corner 0 to corner 7, each of its six edges spans one tetrahedron.
    constexpr unsigned round_diagonal[] = {1, 3, 2, 6, 4, 5, 1};
    std::vector<tetrahedron> tets;
    for (unsigned i = 0; i < 6; ++i)
        tets.push_back({first, first + round_diagonal[i], first + round_diagonal[i + 1], first + 7});
    mesh.replace({}, tets);
}

} // namespace

tet_mesh delaunay_mesh(std::vector<vec3> points, std::vector<double> const& spacings, poller& poll) {
    std::minstd_rand random;
    std::vector<unsigned> nodes;
    // The last eight entries are for the cube's corners, which get the numbers right after the
    // points and keep a weight of 0.
    std::vector<double> weights(points.size() + 8);
    for (unsigned node = 0; node < points.size(); ++node) {
        poll.tick();
        if (spacings[node] > 0) {
            nodes.push_back(node);
            weights[node] =
                weight_per_squared_spacing * spacings[node] * spacings[node] * random() / random.max();
        }
    }
    order_for_insertion(points, nodes, random);

    tet_mesh mesh(std::move(points));
    enclose(mesh, box_of(mesh.points(), nodes.begin(), nodes.end()));
    cavity_finder finder(mesh);
    for (unsigned node : nodes) {
        poll.tick();
        vec3 const& point = mesh.point(node);
        auto const conflicts = [&](unsigned face) {
            auto const& n = mesh.nodes(face / 4);
            return side_of_sphere(mesh.corners(n),
                                  {weights[n[0]], weights[n[1]], weights[n[2]], weights[n[3]]}, point,
                                  weights[node]) > 0;
        };
        unsigned const holder = finder.locate(point, mesh.newest().back());
        // The flood starts at the holder, so that must conflict itself. A weighted point can fail
        // this test, and then there is no cavity to put it in.
        require(holder != no_index && conflicts(4 * holder), meshing_failed);
        mesh.fill(finder.flood(holder, conflicts), node);
    }
    return mesh;
}

void sort_spatially(std::vector<vec3> const& points, node_iterator first, node_iterator last) {
    constexpr int bits = 16;
    auto const box = box_of(points, first, last);
    double const width = box.extent()[dominant_axis(box.extent())];
    if (!(width > 0))
        return;
    std::vector<std::pair<std::uint64_t, unsigned>> keyed;
    std::for_each(first, last, [&](unsigned node) {
        std::uint64_t key = 0;
        for (int axis = 0; axis < 3; ++axis) {
            // Cells run from 0 to 65535, and their bits are interleaved into a key of 48 bits:
            // cell (1, 1, 0) gives 3, and cell (2, 0, 0) gives 8.
            auto const cell =
                static_cast<std::uint64_t>((points[node][axis] - box.low[axis]) / width * ((1 << bits) - 1));
            for (int bit = 0; bit < bits; ++bit)
                key |= (cell >> bit & 1) << (3 * bit + axis);
        }
        keyed.emplace_back(key, node);
    });
    std::sort(keyed.begin(), keyed.end());
    std::transform(keyed.begin(), keyed.end(), first, [](auto const& entry) { return entry.second; });
}

} // namespace meshkit::detail::tetra
