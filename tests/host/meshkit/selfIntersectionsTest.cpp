/*
 * Tests the search for triangles that cross, touch or cover one another, which returns sorted
 * pairs of triangle numbers, the lower number first. A triangle without area is reported as a pair
 * with itself and in no other pair. Small builders make the soups, `joined` and `scaled` combine
 * them, and `find` puts them through the search. The answers are held against lists written by
 * hand, lists made by a rule, or the slow answer of `eachPairAlone`.
 */
#include <qarn2/host/meshkit/self_intersections.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <random>

namespace meshkit::detail {
namespace {

using Pairs = std::vector<std::pair<unsigned, unsigned>>;

struct Soup {
    std::vector<vec3> points;
    std::vector<triangle> triangles;
};

Pairs find(Soup const& soup, std::size_t limit = std::numeric_limits<std::size_t>::max()) {
    poller poll;
    return self_intersections(soup.points, soup.triangles, poll, limit);
}

/// Every pair judged on its own. Listed with a copy of the first, a pair has no node whose triangles could
/// vouch for it, so the test of the two triangles decides.
Pairs eachPairAlone(Soup const& soup) {
    Pairs pairs;
    std::vector<bool> flat(soup.triangles.size());
    for (unsigned t = 0; t < soup.triangles.size(); ++t)
        if ((flat[t] = !find({soup.points, {soup.triangles[t]}}).empty()))
            pairs.emplace_back(t, t);
    for (unsigned i = 0; i < soup.triangles.size(); ++i)
        for (unsigned j = i + 1; j < soup.triangles.size(); ++j) {
            // A triangle without area is paired with itself alone, so no other pair of it is
            // expected.
            if (flat[i] || flat[j])
                continue;
            // Triangle i is listed as 0 and 2, and triangle j as 1. The copies always meet each
            // other, and 2 may meet 1 as well, so only the pair of 0 and 1 tells whether i meets
            // j.
            Pairs const found =
                find({soup.points, {soup.triangles[i], soup.triangles[j], soup.triangles[i]}});
            if (std::count(found.begin(), found.end(), std::pair(0u, 1u)))
                pairs.emplace_back(i, j);
        }
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

/// The nodes of a `side` by `side` grid, and after them a node in each cell, joined by four triangles.
Soup gridSurface(unsigned side, std::function<double(double, double)> const& height) {
    Soup grid;
    for (unsigned j = 0; j < side; ++j)
        for (unsigned i = 0; i < side; ++i)
            grid.points.push_back({0.1 * i, 0.1 * j, height(0.1 * i, 0.1 * j)});
    for (unsigned j = 0; j + 1 < side; ++j)
        for (unsigned i = 0; i + 1 < side; ++i) {
            // The corners in turn round the cell: with a side of 8, the cell in column 3 of row 2
            // has the nodes 19, 20, 28 and 27.
            unsigned const a = j * side + i, b = a + 1, c = b + side, d = a + side;
            auto const middle = static_cast<unsigned>(grid.points.size());
            grid.points.push_back({0.1 * i + 0.05, 0.1 * j + 0.05, height(0.1 * i + 0.05, 0.1 * j + 0.05)});
            for (auto [p, q] : {std::pair(a, b), {b, c}, {c, d}, {d, a}})
                grid.triangles.push_back({p, q, middle});
        }
    return grid;
}

/// Triangles from a node at that height to a ring of others round it, `turns` times round, so that a fan of
/// more than one turn covers itself. The ring's nodes are new at each turn, in the same places.
Soup fan(unsigned count, double turns, double height = 0) {
    Soup fan{{{0, 0, height}}, {}};
    // Whole triangles to a turn: 45 triangles in 2 turns give 22.5, rounded up to 23, so the
    // second turn falls one short.
    auto const perTurn = static_cast<unsigned>(std::lround(count / turns));
    for (unsigned i = 0; i < count; ++i) {
        // The remainder is taken before the angle, so that nodes a turn apart are equal to the
        // last bit.
        double const angle = 2 * pi * (i % perTurn) / perTurn;
        fan.points.push_back({std::cos(angle), std::sin(angle), 0});
        // The last triangle closes onto node 1. In fan(36, 1.05), with 34 to a turn, it runs from
        // the second place back to the first and so covers others.
        fan.triangles.push_back({0, 1 + i, 1 + (i + 1) % count});
    }
    return fan;
}

/// Triangles whose corners are drawn from a few places, so that they share nodes, edges and planes, touch and
/// cover each other. Some places are taken by two nodes.
Soup lattice(unsigned count, unsigned seed) {
    std::mt19937 random(seed);
    Soup soup;
    // There are 32 places, and the 16 where x + y + z is odd get two nodes, which makes 48 nodes.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            for (int z = 0; z < 2; ++z)
                for (int copy = 0; copy < 1 + (x + y + z) % 2; ++copy)
                    soup.points.push_back({0.25 * x, 0.25 * y, 0.5 * z});
    for (unsigned t = 0; t < count; ++t) {
        // Taking the generator's numbers directly, not through a distribution, gives the same soup
        // with every standard library. A node may be drawn twice for one triangle, which then has
        // no area.
        auto const node = [&] { return static_cast<unsigned>(random() % soup.points.size()); };
        soup.triangles.push_back({node(), node(), node()});
    }
    return soup;
}

/// Triangles of all sizes and slivers anywhere in the unit cube, some with nodes of others.
Soup scattered(unsigned count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    Soup soup;
    for (unsigned t = 0; t < count; ++t) {
        vec3 const corner{unit(random), unit(random), unit(random)};
        double const size = std::pow(10.0, -3 * unit(random));
        triangle corners;
        for (unsigned& node : corners) {
            // The check for an empty list comes first, as a remainder by 0 is undefined. About a
            // quarter of the later nodes are earlier ones, possibly of this same triangle.
            if (!soup.points.empty() && random() % 4 == 0) {
                node = static_cast<unsigned>(random() % soup.points.size());
            } else {
                node = static_cast<unsigned>(soup.points.size());
                soup.points.push_back(corner + size * vec3{unit(random), unit(random), unit(random)});
            }
        }
        soup.triangles.push_back(corners);
    }
    return soup;
}

// The second soup's node numbers move up by the first's node count, which must be read before the
// append changes it.
Soup joined(Soup first, Soup const& second) {
    auto const offset = static_cast<unsigned>(first.points.size());
    first.points.insert(first.points.end(), second.points.begin(), second.points.end());
    for (auto const& [a, b, c] : second.triangles)
        first.triangles.push_back({a + offset, b + offset, c + offset});
    return first;
}

Soup scaled(Soup soup, double factor, vec3 const& shift = {}) {
    for (vec3& p : soup.points)
        p = factor * p + shift;
    return soup;
}

// Triangle 0 is the same throughout, and a case's own nodes are numbered from 3. Touching counts
// as meeting unless it is at nodes that both triangles name; two nodes in one place are still two.
// The point (1, 1, 0) lies in triangle 0, since 1 + 1 < 4, but a node 1e-300 above it does not
// touch.
TEST(SelfIntersections, TellsCrossingAndTouchingFromSharingNodes) {
    struct Case {
        char const* name;
        std::vector<vec3> further;
        triangle second;
        Pairs expected;
    };
    // The edge from node 1 to node 2 lies on x + y = 4. Across it, a third corner at (4, 4, 0) is
    // on the far side, while (1, 1, 0) is folded back onto triangle 0.
    Case const cases[] = {
        {"apart", {{0, 0, 1}, {4, 0, 1}, {0, 4, 1}}, {3, 4, 5}, {}},
        {"piercing", {{1, 1, -1}, {1, 1, 1}, {9, 9, 1}}, {3, 4, 5}, {{0, 1}}},
        {"touching with a corner", {{1, 1, 0}, {1, 1, 1}, {9, 9, 1}}, {3, 4, 5}, {{0, 1}}},
        {"missing by a hair", {{1, 1, 1e-300}, {1, 1, 1}, {9, 9, 1}}, {3, 4, 5}, {}},
        {"corner on corner", {{4, 0, 0}, {5, 1, 1}, {5, -1, 1}}, {3, 4, 5}, {{0, 1}}},
        {"corner beside corner", {{4, 0, 1e-300}, {5, 1, 1}, {5, -1, 1}}, {3, 4, 5}, {}},
        {"two nodes in one place", {{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}}, {3, 4, 5}, {{0, 1}}},
        {"opposite at a shared node", {{-1, 0, 0}, {0, -1, 0}}, {3, 0, 4}, {}},
        {"piercing from a shared node", {{1, 1, -1}, {1, 1, 1}}, {3, 4, 0}, {{0, 1}}},
        {"overlapping from a shared node", {{1, 1, 0}, {-1, 1, 0}}, {0, 3, 4}, {{0, 1}}},
        {"flat across a shared edge", {{4, 4, 0}}, {2, 1, 3}, {}},
        {"nearly folded", {{1, 1, 1e-30}}, {2, 1, 3}, {}},
        {"folded", {{1, 1, 0}}, {2, 1, 3}, {{0, 1}}},
        {"listed twice", {}, {2, 1, 0}, {{0, 1}}},
        {"collinear", {{2, 0, 0}}, {0, 1, 3}, {{1, 1}}},
        {"repeated node", {}, {0, 1, 1}, {{1, 1}}},
    };
    for (auto const& [name, further, second, expected] : cases) {
        std::vector<vec3> points{{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
        points.insert(points.end(), further.begin(), further.end());
        EXPECT_EQ(find({points, {{0, 1, 2}, second}}), expected) << name;
    }
}

TEST(SelfIntersections, FindsWhatTestingEachPairFinds) {
    auto const folded = [] {
        // Nodes 0 to 63 are the grid's, 8 to a row, and the cells' middles follow from 64. Node 19
        // moves by one and a half spacings, past node 20, and node 36 joins node 44 in the next
        // row.
        Soup grid = gridSurface(8, [](double x, double y) { return 0.01 * std::sin(9 * x * y); });
        grid.points[19].x += 0.15;         // over its neighbour
        grid.points[36] = grid.points[44]; // onto its neighbour
        grid.points[70].z -= 0.3;          // a cell's middle, down
        return grid;
    };
    auto const across = [] {
        // Meets the fan's triangles only in directions that bulge out of the box of its own corners.
        Soup fanAndOne = fan(40, 1);
        // This triangle cuts the fan's plane along the line from the hub through (1, 0.1, 0), at
        // 5.7 degrees, between the ring's nodes at 0 and 9 degrees.
        fanAndOne.points.push_back({1, 0.1, -1});
        fanAndOne.points.push_back({1, 0.1, 1});
        fanAndOne.triangles.push_back({0, 41, 42});
        return fanAndOne;
    };
    struct Case {
        char const* name;
        Soup soup;
    };
    Case const cases[] = {
        {"lattice", lattice(150, 1)},
        {"scattered", scattered(200, 2)},
        {"folded grid", folded()},
        {"fans round hubs", joined(fan(40, 1, 0.3), scaled(fan(45, 2), 0.7, {0.2, 0.1, 0.1}))},
        {"a hub among others", joined(fan(36, 1.05), lattice(60, 3))},
        {"across a fan at its hub", across()},
        {"tiny among large", joined(scaled(scattered(80, 4), 1e-9, {0.5, 0.5, 0.5}), scattered(40, 5))},
    };
    for (auto const& [name, soup] : cases) {
        Pairs const expected = eachPairAlone(soup);
        EXPECT_EQ(find(soup), expected) << name;
        // Powers of two change no rounding, and the order of the triangles only their numbers.
        for (double const factor : {0x1p-600, 0x1p600})
            EXPECT_EQ(find(scaled(soup, factor)), expected) << name << " scaled by " << factor;
        std::vector<unsigned> order(soup.triangles.size());
        std::iota(order.begin(), order.end(), 0u);
        std::shuffle(order.begin(), order.end(), std::mt19937(7));
        Soup shuffled = soup;
        for (std::size_t t = 0; t < order.size(); ++t)
            shuffled.triangles[t] = soup.triangles[order[t]];
        // Triangle a of the shuffled list is order[a] of the soup. Translated back, a pair may
        // have its larger number first and the list is out of order, so both are put right.
        Pairs renumbered;
        for (auto const& [a, b] : find(shuffled))
            renumbered.emplace_back(std::min(order[a], order[b]), std::max(order[a], order[b]));
        std::sort(renumbered.begin(), renumbered.end());
        EXPECT_EQ(renumbered, expected) << name << " shuffled";

        // The shift rounds coordinates, to about 1.5e-11 at 1e5, which is coarse beside triangles
        // of about 1e-9. Pairs may begin or cease to meet, so the expected answer is worked out
        // anew from the moved soup.
        Soup const far = scaled(soup, 1, {1e5, -3e4, 7e3});
        EXPECT_EQ(find(far), eachPairAlone(far)) << name << " far from the origin";
    }
}

TEST(SelfIntersections, StopsAtTheLimitAndReportsTrianglesWithoutAreaFirst) {
    Soup const soup = lattice(150, 1);
    Pairs const all = find(soup);
    auto const flat = static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [](auto const& pair) { return pair.first == pair.second; }));
    // These keep the limits below distinct, with enough pairs of both kinds to cut off.
    ASSERT_GT(flat, 2u);
    ASSERT_GT(all.size(), flat + 10);
    for (std::size_t const limit : {std::size_t{1}, flat, flat + 1, all.size() - 1, all.size()}) {
        Pairs const found = find(soup, limit);
        EXPECT_EQ(found.size(), limit);
        EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
        EXPECT_TRUE(std::includes(all.begin(), all.end(), found.begin(), found.end()));
        EXPECT_EQ(found, find(soup, limit)) << "the same answer again";
        // Up to here the answer is fixed: the lowest-numbered triangles without area. Beyond it,
        // the crossing pairs may be any from the full list, as long as a second search returns the
        // same.
        if (limit <= flat) {
            Pairs firstFlat;
            for (auto const& pair : all)
                if (pair.first == pair.second && firstFlat.size() < limit)
                    firstFlat.push_back(pair);
            EXPECT_EQ(found, firstFlat);
        }
    }
}

TEST(SelfIntersections, KnowsHardSurfacesWithoutTestingEveryPair) {
    // The large cases have their answers from a rule, as the grids' 158,404 triangles would make
    // more than 10^10 pairs to test one by one.
    auto const crossings = [](unsigned count, unsigned perTurn) {
        // Each triangle covers the one a turn on, and touches that one's neighbours along a side.
        Pairs pairs;
        // With 20 triangles, 10 to a turn, triangle 0 gets 9, 10 and 11, and triangle 10 only 19.
        // Both loops count up, so the list comes out sorted as the search returns it.
        for (unsigned i = 0; i < count; ++i)
            for (unsigned const j : {i + perTurn - 1, i + perTurn, i + perTurn + 1})
                if (j < count)
                    pairs.emplace_back(i, j);
        return pairs;
    };
    Soup const sliver = [] {
        // The side triangles are 1 long and 1e-6 wide.
        Soup rod;
        // Nodes 2i and 2i + 1 are the lower and upper ends of one long edge. Nodes 124 and 125,
        // added later, are the middles of the two end faces.
        for (unsigned i = 0; i < 62; ++i) {
            double const angle = 2 * pi * i / 62;
            for (double z : {0.0, 1.0})
                rod.points.push_back({1e-5 * std::cos(angle), 1e-5 * std::sin(angle), z});
        }
        rod.points.push_back({0, 0, 0});
        rod.points.push_back({0, 0, 1});
        for (unsigned i = 0; i < 62; ++i) {
            // The remainder joins the last strip of the side to the first, which closes the rod.
            unsigned const a = 2 * i, b = 2 * ((i + 1) % 62);
            for (triangle t : {triangle{a, b, b + 1}, {a, b + 1, a + 1}, {124, b, a}, {125, a + 1, b + 1}})
                rod.triangles.push_back(t);
        }
        return rod;
    }();
    struct Case {
        char const* name;
        Soup soup;
        Pairs expected;
    };
    Case const cases[] = {
        {"nothing", {}, {}},
        {"one triangle", {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}}, {}},
        {"one without area", {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {{0, 1, 2}}}, {{0, 0}}},
        {"flat grid", gridSurface(200, [](double, double) { return 0; }), {}},
        {"wavy grid",
         gridSurface(200, [](double x, double y) { return std::sin(3 * x) * std::cos(5 * y); }),
         {}},
        {"slender rod", sliver, {}},
        {"flat fan", fan(3000, 1), {}},
        {"cone", fan(3000, 1, 1), {}},
        {"fan twice round", fan(3000, 2), crossings(3000, 1500)},
        {"small fan twice round", fan(20, 2), crossings(20, 10)},
    };
    for (auto const& [name, soup, expected] : cases)
        EXPECT_EQ(find(soup), expected) << name;
}

TEST(SelfIntersections, StopsAtAnyPollThatSaysSo) {
    static int polls, stopAt;
    Soup const grid = gridSurface(100, [](double x, double y) { return std::sin(3 * x) * std::cos(5 * y); });
    // The count is 1 at the first poll, so a stop at 0 never comes and that run counts all polls.
    // The grid does not cross itself; a pair found would give meshing_failed, which no check below
    // accepts.
    auto const runUntil = [&](int poll) {
        polls = 0;
        stopAt = poll;
        poller interrupt([](double) { return ++polls == stopAt; });
        try {
            return self_intersections(grid.points, grid.triangles, interrupt).empty() ? success
                                                                                      : meshing_failed;
        } catch (failure const& stop) {
            return stop.code;
        }
    };
    ASSERT_EQ(runUntil(0), success);
    int const total = polls;
    EXPECT_GT(total, 100);
    // The search has to end at the very poll that said stop, since asking once more would raise
    // the count past it.
    for (int const poll : {1, total / 4, total / 2, total - 1}) {
        EXPECT_EQ(runUntil(poll), interrupted);
        EXPECT_EQ(polls, poll);
    }
}

} // namespace
} // namespace meshkit::detail
