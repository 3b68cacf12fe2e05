/*
 * Improves a tetrahedral mesh by flips, by removing, adding and moving nodes, and by taking
 * boundary nodes inside. Apart from that last change, each is made only if it lowers the summed
 * cost of the tetrahedra concerned. The costs are cached per tetrahedron, so a change that
 * replaces tetrahedra must end in `note_newest`, while `smooth`, which replaces none, updates the
 * cache itself. Most methods work on the shared `cavity_`: they fill it first, and the cost and
 * placement helpers then read its tetrahedra or its walls.
 */
#include <qarn2/host/meshkit/tetra/improver.hpp>
#include <qarn2/host/meshkit/tetra/shape.hpp>

#include <numeric>

namespace meshkit::detail::tetra {
namespace {

/// Lets the dihedral term overtake the distortion at about 30 degrees.
constexpr double dihedral_weight = 0.3;

/// A change must save this share of what it replaces, or rounding could undo and redo it for ever.
constexpr double least_saving = 1e-3;

constexpr int placement_steps = 3;
constexpr std::size_t largest_cavity = 80;

/// Above this cost a tetrahedron is worth searching long rings for, and every place for a new node.
constexpr double very_poor = 10;

/// Neighbouring tetrahedra share edges, and a sweep meets each several times in a row. A power of two, at
/// most this, for every so many tetrahedra.
constexpr std::size_t most_remembered_failures = 1 << 16;
constexpr std::size_t tets_per_remembered_failure = 8;

// The count must be a power of two because `flip` masks with it. For 10,000 tetrahedra it is 2048,
// the first to reach an eighth of them.
std::size_t remembered_failures(std::size_t tets) {
    std::size_t count = 256;
    while (count < most_remembered_failures && count * tets_per_remembered_failure < tets)
        count *= 2;
    return count;
}

// Any finite cost saves on an infinite one, but an infinite cost never counts as a saving.
bool is_saving(double after, double before) {
    return after < (1 - least_saving) * before;
}

} // namespace

improver::improver(tet_mesh& mesh, aim goal, poller& poll)
    : mesh_(mesh), aim_(goal), costs_(mesh.tet_bound()), on_boundary_(mesh.node_count()),
      changed_(mesh.node_count()), failures_(remembered_failures(mesh.tet_bound())), flipper_(mesh) {
    for (unsigned tet = 0; tet < mesh.tet_bound(); ++tet) {
        if (!mesh.is_alive(tet))
            continue;
        poll.tick();
        costs_[tet] = of(mesh.nodes(tet));
        for (unsigned face = 4 * tet; face < 4 * tet + 4; ++face)
            if (mesh.across(face) == no_index)
                for (unsigned node : mesh.face_nodes(face))
                    on_boundary_[node] = true;
    }
}

bool improver::flip(unsigned tet) {
    // The cap keeps the gain asked for from growing with the huge cost of a nearly flat
    // tetrahedron, where good changes would otherwise be refused.
    double const least_gain = least_saving * std::min(costs_[tet], flat_distortion);
    std::size_t const longest_ring = costs_[tet] > very_poor ? 12 : 6;
    for (unsigned edge = 0; edge < tet_edges.size(); ++edge) {
        unsigned const a = mesh_.nodes(tet)[tet_edges[edge][0]], b = mesh_.nodes(tet)[tet_edges[edge][1]];
        // The place follows the lower node, whose neighbours in space are its neighbours in number.
        auto& failed =
            failures_[(std::size_t{std::min(a, b)} << 4 | (std::max(a, b) & 15)) & (failures_.size() - 1)];
        // A slot is shared by many edges, so the key is compared too, and a clash costs no more
        // than a repeated try. The entry holds as long as neither end was stamped after it, as a
        // change stamps the nodes of all tetrahedra that it makes or reshapes.
        bool const is_known =
            failed.edge == edge_key(a, b) && failed.when >= std::max(changed_[a], changed_[b]);
        // A past failure only answers for tries that are no more generous. One at a gain of 0.01
        // and rings up to 6 rules out a gain of 0.02 with such rings, but not rings up to 12.
        if (is_known && least_gain >= failed.least_gain && longest_ring <= failed.longest)
            continue;
        if (flipper_.remove_edge(tet, edge, longest_ring, *this, least_gain))
            return note_newest();
        failed = is_known ? failed_removal{failed.edge, clock_, std::min(least_gain, failed.least_gain),
                                           std::max(longest_ring, failed.longest)}
                          : failed_removal{edge_key(a, b), clock_, least_gain, longest_ring};
    }
    // The first change ends the call, since it takes `tet` out of the mesh.
    for (unsigned face = 4 * tet; face < 4 * tet + 4; ++face)
        if (flipper_.remove_face(face, *this, least_gain))
            return note_newest();
    return false;
}

bool improver::remove_node(unsigned tet) {
    auto const& shortest = tet_edges[edges_by_length(tet).back()];
    unsigned const a = mesh_.nodes(tet)[shortest[0]], b = mesh_.nodes(tet)[shortest[1]];
    // Merging both nodes in the middle moves each, so it needs two inner nodes. A collapse moves
    // only the node that disappears, so an inner one may go into one on the boundary, but not the
    // other way round.
    return (!on_boundary_[a] && !on_boundary_[b] && contract(a, b)) || (!on_boundary_[a] && collapse(a, b)) ||
           (!on_boundary_[b] && collapse(b, a));
}

bool improver::add_node(unsigned tet) {
    bool const thorough = costs_[tet] > very_poor;
    // Only edges whose ring is found use up a try.
    int tries = thorough ? 3 : 1;
    for (unsigned edge : edges_by_length(tet))
        if (tries > 0 && mesh_.find_ring(tet, edge, largest_cavity, ring_)) {
            --tries;
            cavity_.tets = ring_.tets;
            if (refill(0.5 * (mesh_.point(ring_.a) + mesh_.point(ring_.b))))
                return true;
        }
    // The last resort for a very poor tetrahedron is a node at its own centroid, with a cavity
    // that `refill` may widen from there.
    cavity_.tets.assign(1, tet);
    return thorough && refill(centroid(mesh_.corners(mesh_.nodes(tet))));
}

double improver::smooth(unsigned node) {
    mesh_.find_ball(node, cavity_);
    if (cavity_.tets.empty())
        return 0;
    vec3 const from = mesh_.point(node);
    vec3 const to = aim_ == aim::mean_shape ? least_distorted(from, placement_steps) : descend(from);
    trial_costs_.clear();
    for (auto const& wall : cavity_.walls)
        trial_costs_.push_back(wall_cost(wall.nodes, to));
    double const gain = cavity_cost() - std::accumulate(trial_costs_.begin(), trial_costs_.end(), 0.0);
    // Written so that a gain that is not a number, as from infinity less infinity, is refused too.
    // Nothing in the mesh has changed up to here.
    if (!(gain > 0))
        return 0;
    mesh_.move(node, to);
    // Each tetrahedron of the ball has one wall, the face opposite the node, so the trial costs
    // can be stored without computing them again.
    for (std::size_t i = 0; i < trial_costs_.size(); ++i)
        costs_[cavity_.walls[i].inner] = trial_costs_[i];
    changed_[node] = ++clock_;
    for (auto const& wall : cavity_.walls)
        for (unsigned neighbour : wall.nodes)
            changed_[neighbour] = clock_;
    return gain;
}

bool improver::sink(unsigned node, std::vector<triangle> const& cover, vec3 const& inward) {
    mesh_.find_ball(node, cavity_);
    // The cover closes the ball on the side of the surface. With these triangles as walls, the fan
    // from the sunken node also fills the space between it and the new boundary.
    for (triangle const& nodes : cover)
        cavity_.walls.push_back({nodes, no_index, no_index});
    vec3 const start = mesh_.point(node);
    // Some depth is always small enough, until rounding gets in the way.
    vec3 step = norm(mesh_.point(cover[0][0]) - start) * unit(inward);
    // Starts as deep as a corner of the cover is far, and halves until no tetrahedron of the fan
    // has an infinite cost. After 53 vain halvings it gives up and leaves the mesh as it was.
    for (int halvings = 0; fan_cost(start + step) == infinity; step = 0.5 * step)
        if (++halvings > std::numeric_limits<double>::digits)
            return false;
    vec3 const best = least_distorted(start + step, 20);
    // The mesh must take a valid fan whatever its quality, so the depth found above serves where
    // the optimum fails the test.
    mesh_.move(node, fan_cost(best) < infinity ? best : start + step);
    mesh_.fill(cavity_, node);
    on_boundary_[node] = false;
    return note_newest();
}

double improver::cost(std::array<vec3, 4> const& corners) const {
    double const excess = distortion(corners) - 1;
    if (aim_ == aim::mean_shape || excess == infinity)
        return excess;
    // The cube makes bad angles dominate: a badness of 5 adds 1.5^3 = 3.4, and one of 10 adds 27.
    double const badness = dihedral_weight * dihedral_badness(corners);
    return excess + badness * badness * badness;
}

double improver::fan_cost(vec3 const& apex) const {
    double sum = 0;
    for (auto const& wall : cavity_.walls)
        sum += wall_cost(wall.nodes, apex);
    return sum;
}

double improver::cavity_cost() const {
    double sum = 0;
    for (unsigned tet : cavity_.tets)
        sum += costs_[tet];
    return sum;
}

/// Always true, as it ends every change that was made.
bool improver::note_newest() {
    // New tetrahedra and nodes may have numbers past the old ends, so the arrays grow before
    // anything is written. An added node starts out as an inner one.
    costs_.resize(mesh_.tet_bound());
    on_boundary_.resize(mesh_.node_count());
    changed_.resize(mesh_.node_count());
    ++clock_;
    for (unsigned tet : mesh_.newest()) {
        costs_[tet] = of(mesh_.nodes(tet));
        for (unsigned node : mesh_.nodes(tet))
            changed_[node] = clock_;
    }
    return true;
}

/// The longest first.
std::array<unsigned, 6> improver::edges_by_length(unsigned tet) const {
    auto const p = mesh_.corners(mesh_.nodes(tet));
    std::array<double, 6> lengths;
    for (unsigned edge = 0; edge < 6; ++edge)
        lengths[edge] = squared_norm(p[tet_edges[edge][0]] - p[tet_edges[edge][1]]);
    std::array<unsigned, 6> edges{0, 1, 2, 3, 4, 5};
    std::sort(edges.begin(), edges.end(), [&](unsigned i, unsigned j) { return lengths[i] > lengths[j]; });
    return edges;
}

/// Tries one node in place of both.
bool improver::contract(unsigned a, unsigned b) {
    mesh_.find_ball(a, cavity_);
    mesh_.find_ball(b, second_ball_);
    // Tetrahedra that have both nodes are in the first ball already and must not be listed twice.
    // The walls no longer fit the cavity after this, but `refill` finds them anew.
    for (unsigned tet : second_ball_.tets)
        if (!has_node(mesh_.nodes(tet), a))
            cavity_.tets.push_back(tet);
    return refill(0.5 * (mesh_.point(a) + mesh_.point(b)));
}

bool improver::collapse(unsigned node, unsigned into) {
    mesh_.find_ball(node, cavity_);
    double sum = 0;
    trial_tets_.clear();
    // Tetrahedra that hold both nodes vanish, as they would be flat after the collapse. The others
    // are rebuilt on their walls with `into` as the apex.
    for (auto const& [nodes, inner, beyond] : cavity_.walls)
        if (!has_node(mesh_.nodes(inner), into)) {
            trial_tets_.push_back({into, nodes[0], nodes[1], nodes[2]});
            sum += of(trial_tets_.back());
        }
    if (!is_saving(sum, cavity_cost()))
        return false;
    mesh_.replace(cavity_.tets, trial_tets_);
    return note_newest();
}

/// Tries a fan from a new node near `apex` in place of the cavity's tetrahedra and those neighbours that suit
/// it.
bool improver::refill(vec3 apex) {
    // The order matters: the cavity must be final before its walls are found, and the apex is
    // placed against those walls. The node is added only once the saving is certain, so a refusal
    // leaves no trace in the mesh.
    widen(apex);
    mesh_.find_walls(cavity_);
    apex = least_distorted(apex, placement_steps);
    if (aim_ == aim::worst_angles)
        apex = descend(apex);
    if (!is_saving(fan_cost(apex), cavity_cost()))
        return false;
    mesh_.fill(cavity_, mesh_.add_node(apex));
    return note_newest();
}

void improver::widen(vec3 const& apex) {
    inside_.clear();
    for (unsigned tet : cavity_.tets)
        inside_.insert(tet);
    // Taking in a neighbour saves its own cost and that of the fan's tetrahedra on the shared
    // faces, and adds new ones on its other faces. With a cost of 4, one shared face at 3 and
    // three new ones at 2 each, 6 is below 7 and it is taken.
    auto const suits = [&](unsigned tet) {
        double added = 0, saved = costs_[tet];
        for (unsigned face = 4 * tet; face < 4 * tet + 4 && added < infinity; ++face)
            if (inside_.contains(mesh_.across(face) / 4))
                saved += wall_cost(mesh_.face_nodes(mesh_.across(face)), apex);
            else
                added += wall_cost(mesh_.face_nodes(face), apex);
        return added < saved;
    };
    // The list grows while it is walked, so the cavity spreads outwards from its start. The limit
    // is tested once per tetrahedron, and one pass may go past it by a few.
    for (std::size_t i = 0; i < cavity_.tets.size() && cavity_.tets.size() < largest_cavity; ++i)
        for (unsigned corner = 0; corner < 4; ++corner) {
            unsigned const beyond = mesh_.across(4 * cavity_.tets[i] + corner);
            if (beyond != no_index && !inside_.contains(beyond / 4) && suits(beyond / 4)) {
                inside_.insert(beyond / 4);
                cavity_.tets.push_back(beyond / 4);
            }
        }
}

// Heeds the distortion alone, even where the aim is the worst angles, for which `refill` lets
// `descend` follow.
vec3 improver::least_distorted(vec3 const& apex, int steps) {
    fan_.set_walls(mesh_, cavity_);
    return fan_.improved(apex, steps);
}

/// Steepest descent on the fan's cost, by differences: the dihedral term has no handy derivative.
vec3 improver::descend(vec3 apex) const {
    double reach = infinity;
    for (auto const& wall : cavity_.walls)
        reach = std::min(reach, norm(mesh_.point(wall.nodes[0]) - apex));
    // An infinite cost has no usable slope, so from such a start the loop does not run and the
    // apex is returned unmoved.
    double best = fan_cost(apex), length = 0.1 * reach;
    for (int step = 0; step < placement_steps && best < infinity; ++step) {
        vec3 slope;
        for (int axis = 0; axis < 3; ++axis) {
            vec3 probe = apex;
            probe[axis] += 1e-3 * length;
            // The difference is not divided by the probe's length, as only the direction of the
            // slope is used.
            slope[axis] = fan_cost(probe) - best;
        }
        double trial = 0;
        // From 0.1 of the reach the length falls to 0.04, 0.016 and 0.0064, and the next would be
        // too short. A later step starts from the length that last worked.
        while (!((trial = fan_cost(apex - length * unit(slope))) < best))
            if (!((length /= 2.5) > 0.005 * reach))
                return apex;
        apex -= length * unit(slope);
        best = trial;
    }
    return apex;
}

} // namespace meshkit::detail::tetra
