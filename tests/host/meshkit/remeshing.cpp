/*
 * Supports tests of the surface remesher. A Remeshing keeps its input untouched beside the data
 * that the mesher rewrites, and runAndCheck remeshes once and then compares the two, from node
 * positions and topology to patches, edge lengths and crossings. The rest measures or lists parts
 * of a result, prepares a reference surface from a given one, and counts calls of a poller.
 */
#include "remeshing.hpp"

#include <qarn2/host/meshkit/remesh/features.hpp>
#include <qarn2/host/meshkit/self_intersections.hpp>

#include <support/meshChecks.hpp>

#include <set>

namespace qarn2::test {
namespace {

using namespace meshkit::detail;

/// The Euler characteristic and whether there is a border, ignoring triangles with a repeated node.
std::pair<long, bool> topology(std::vector<triangle> const& triangles) {
    std::set<unsigned> nodes;
    std::set<std::uint64_t> edges;
    long faces = 0;
    for (auto const& [a, b, c] : triangles) {
        if (a == b || b == c || c == a)
            continue;
        nodes.insert({a, b, c});
        edges.insert({edge_key(a, b), edge_key(b, c), edge_key(c, a)});
        ++faces;
    }
    // If every edge joins two triangles, twice the edges equal three times the faces. A
    // tetrahedron gives 4 - 6 + 4 = 2 and 12 = 12, so no border; a lone triangle gives 3 - 3 + 1 =
    // 1 and 6 against 3, so a border.
    return {long(nodes.size()) - long(edges.size()) + faces, 2 * long(edges.size()) != 3 * faces};
}

bool liesOn(vec3 const& p, vec3 const& a, vec3 const& b, vec3 const& c, double tolerance) {
    vec3 const normal = area_normal(a, b, c);
    // The normal is not of unit length, so both sides of the comparison carry its square, which
    // saves a root and a division.
    if (double const height = dot(p - a, normal);
        height * height > tolerance * tolerance * squared_norm(normal))
        return false;
    auto const within = [&](vec3 const& from, vec3 const& to) {
        // This is the signed distance of p from the line of one side, positive towards the inside
        // of the triangle.
        return dot(cross(unit(to - from), p - from), unit(normal)) >= -tolerance;
    };
    return within(a, b) && within(b, c) && within(c, a);
}

/// By brute force, so only for a few hundred nodes spread over the mesh.
bool nodesLieOnTheirPatches(Remeshing const& run) {
    auto const points = to_points(run.data.positions);
    auto const before = to_elements<3>(run.input.triangles), after = to_elements<3>(run.data.triangles);
    // The second term allows for rounding when the surface lies far from the origin.
    double const tolerance = 1e-9 * run.input.diagonal() + 1e-13 * norm(points[0]);
    // The stride keeps the sample near 300: 3000 triangles give a stride of 11 and 273 tests. The
    // corner tested varies with t.
    for (std::size_t t = 0; t < after.size(); t += 1 + after.size() / 300) {
        bool found = false;
        for (std::size_t i = 0; i < before.size() && !found; ++i)
            found = run.data.input_patches[i] == run.data.output_patches[t] &&
                    liesOn(points[after[t][t % 3]], points[before[i][0]], points[before[i][1]],
                           points[before[i][2]], tolerance);
        if (!found)
            return false;
    }
    return true;
}

bool patchesAreComplete(Remeshing const& run) {
    auto const& data = run.data;
    // Patch numbers must run from 0 without a gap: {0, 1, 2} passes as 2 + 1 = 3, but {0, 2}
    // fails. Input triangles marked no_index belong to no patch and are left out, whereas one in
    // the output makes the sets differ.
    std::set<unsigned> before(data.input_patches.begin(), data.input_patches.end());
    before.erase(meshkit::no_index);
    return data.input_patches.size() == run.input.triangles.cols() &&
           data.output_patches.size() == data.triangles.cols() && *before.rbegin() + 1 == before.size() &&
           before == std::set<unsigned>(data.output_patches.begin(), data.output_patches.end());
}

} // namespace

Remeshing::Remeshing(Surface surface) : input(std::move(surface)) {
    // Sizes are fractions of the diagonal, so a surface behaves alike at any scale.
    settings.target_size = settings.max_size = 0.04 * input.diagonal();
    settings.min_size = 0.02 * input.diagonal();
    settings.coincidence_tolerance = 1e-7 * input.diagonal();
    // Copies are taken because the mesher writes its result into data, while the checks still need
    // the input.
    data.positions = input.positions.copy();
    data.triangles = input.triangles.copy();
}

int Remeshing::run() {
    meshkit::surf_remesh_t3::mesher{settings}.run(data);
    return data.error_code;
}

// Returns an empty string when all is well, and otherwise the first fault found.
std::string Remeshing::runAndCheck() {
    if (run() != meshkit::success)
        return "error code " + std::to_string(data.error_code);
    if (std::string fault = surfaceFault(data.positions, data.triangles); !fault.empty())
        return fault;
    auto const points = to_points(data.positions), inputPoints = to_points(input.positions);
    auto const triangles = to_elements<3>(data.triangles);
    // Input nodes keep their numbers and exact coordinates, and new nodes come after them.
    if (!std::equal(inputPoints.begin(), inputPoints.end(), points.begin()))
        return "an input node has changed";
    if (topology(triangles) != topology(to_elements<3>(input.triangles)))
        return "the topology has changed";
    // This comes before the search by patches, which indexes both patch arrays by triangle.
    if (!patchesAreComplete(*this))
        return "the patch numbers are incomplete";
    if (!nodesLieOnTheirPatches(*this))
        return "a node is not on its patch of the input";
    if (measures().longestEdge > 1.5 * settings.max_size)
        return "an edge is too long";
    poller poll;
    return self_intersections(points, triangles, poll, 1).empty() ? "" : "the mesh crosses itself";
}

// The error is relative: 0 means the volume is kept and 0.01 that it grew by a hundredth.
double Remeshing::volumeError() const {
    return measures().volume / measureSurface(input.positions, input.triangles).volume - 1;
}

bool Remeshing::uses(unsigned node) const {
    return std::count(data.triangles.data(), data.triangles.data() + 3 * data.triangles.cols(), node) > 0;
}

// An edge between two triangles is listed twice, once for each of them.
std::vector<std::pair<vec3, vec3>> Remeshing::sides() const {
    std::vector<std::pair<vec3, vec3>> result;
    for (triangle const& corners : to_elements<3>(data.triangles))
        for (std::size_t i = 0; i < 3; ++i)
            result.emplace_back(position_of(data.positions, corners[i]),
                                position_of(data.positions, corners[(i + 1) % 3]));
    return result;
}

Reference referenceOf(Surface const& given, double target, poller& poll) {
    meshkit::surf_remesh_t3::mesher::data_type data;
    data.positions = given.positions;
    data.triangles = given.triangles;
    remesh::clean_input input = remesh::clean(data, 0, poll);
    // The target is divided by the scale of the cleaned input, to be in the same units as its
    // positions.
    remesh::size_rules const rules{0, target / input.scale, 0.5, -0.5};
    // The features are found before the return statement moves the input away.
    remesh::reference_surface surface =
        remesh::find_features(input, {35 * remesh::degree, rules.target}, poll);
    return {std::move(input), rules, std::move(surface)};
}

// The count only rises here, so a test has to reset it or compare it with an earlier value.
int countedPolls = 0;

poller countingPoller() {
    return poller([](double) {
        ++countedPolls;
        return false;
    });
}

} // namespace qarn2::test
