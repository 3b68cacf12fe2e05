/*
 * Triangulates point sets with boundary segments and checks how the triangles are split into
 * inside and outside. Small outlines are compared with areas worked out by hand, and random
 * tangled loops with an independent ray casting test. Further tests look at rounding on nearly
 * collinear loops, equal results across threads, and input that raises an error.
 */
#include <qarn2/host/cgeo/constrainedDelaunay.hpp>
#include <qarn2/host/runtime/Exception.hpp>

#include <gtest/gtest.h>
#include <support/threads.hpp>

#include <cmath>
#include <random>

namespace qarn2::cgeo {
namespace {

using Points = std::vector<Point2>;

// Joins points 0 to count - 1 in order and closes the loop back to 0. Points with higher numbers
// take part in the triangulation but belong to no segment.
std::vector<Segment> loopThrough(std::size_t count) {
    std::vector<Segment> segments;
    appendLoop(segments, 0, count);
    return segments;
}

// Signed: positive if the corners run counterclockwise, which lets callers check the winding along
// with the size.
double areaOf(Points const& points, Triangle const& triangle) {
    Point2 const a = points[triangle[0]], b = points[triangle[1]], c = points[triangle[2]];
    return ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])) / 2;
}

bool enclosesOddly(Points const& loop, double x, double y) {
    bool odd = false;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        Point2 const a = loop[i], b = loop[(i + 1) % loop.size()];
        // Casts a ray towards +x and flips the answer at each crossing. Comparing with > on both
        // ends counts a shared vertex once, and it skips horizontal edges before their zero height
        // could be divided by.
        odd ^= (a[1] > y) != (b[1] > y) && x < a[0] + (y - a[1]) / (b[1] - a[1]) * (b[0] - a[0]);
    }
    return odd;
}

TEST(ConstrainedDelaunay, FillsAwkwardOutlinesWhichTheStrictFormRefuses) {
    struct Case {
        char const* name;
        Points loop;
        double area;
        // Points added where segments cross away from their ends.
        std::size_t crossings;
        bool strict;
    };
    // Areas follow the odd rule: the keyhole is 16 - 4 = 12, and the bow tie is two triangles of
    // area 1 that meet at the added point (1, 1).
    Case const cases[] = {
        {"concave", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, 3, 0, true},
        {"clockwise, with a straight corner", {{0, 0}, {0, 2}, {2, 0}, {1, 0}}, 2, 0, true},
        {"repeated point", {{0, 0}, {2, 0}, {2, 0}, {0, 2}}, 2, 0, false},
        {"keyhole",
         {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}},
         12,
         0,
         false},
        {"bow tie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 2, 1, false},
        {"corner on an edge", {{0, 0}, {4, 0}, {4, 2}, {2, 0}, {0, 2}}, 4, 0, false},
        {"whisker", {{0, 0}, {4, 0}, {2, 0}, {0, 2}}, 2, 0, false},
        {"collinear", {{0, 0}, {1, 1}, {3, 3}}, 0, 0, false},
        {"empty", {}, 0, 0, false},
    };
    for (auto const& [name, loop, area, crossings, strict] : cases) {
        SCOPED_TRACE(name);
        auto const result = constrainedDelaunay(loop, loopThrough(loop.size()));
        double sum = 0;
        for (Triangle const& triangle : result.inside) {
            // Strictly positive, so flat or clockwise triangles fail here even if the sum were
            // right.
            EXPECT_GT(areaOf(result.points, triangle), 0);
            sum += areaOf(result.points, triangle);
        }
        // The small whole coordinates keep these sums exact, so no tolerance is needed.
        EXPECT_EQ(sum, area);
        // Repeated points keep their own places in the result, so the count grows by the crossings
        // alone.
        EXPECT_EQ(result.points.size(), loop.size() + crossings);
        EXPECT_EQ(strictConstrainedDelaunay(loop, loopThrough(loop.size())).has_value(), strict);
    }
}

// Loops on a small grid overlap and meet in threes; turned, they do so only to within rounding.
TEST(ConstrainedDelaunay, AgreesWithRayCastingOnTangledLoops) {
    std::mt19937 random(1);
    for (int run = 0; run < 300; ++run) {
        // Every third run stays on the grid, where coincidences are exact; the others turn it by
        // that many radians.
        double const angle = run % 3 == 0 ? 0 : run;
        Points loop(3 + random() % 30);
        for (Point2& point : loop) {
            double const x = random() % 5, y = random() % 5;
            point = {x * std::cos(angle) - y * std::sin(angle), x * std::sin(angle) + y * std::cos(angle)};
        }
        auto const result = constrainedDelaunay(loop, loopThrough(loop.size()));
        for (auto const* triangles : {&result.inside, &result.outside})
            for (Triangle const& triangle : *triangles) {
                // Slivers left by rounding are skipped, because their centres may fall on either
                // side of an edge.
                if (std::abs(areaOf(result.points, triangle)) < 1e-9)
                    continue;
                auto const centre = [&](int axis) {
                    auto const& p = result.points;
                    return (p[triangle[0]][axis] + p[triangle[1]][axis] + p[triangle[2]][axis]) / 3;
                };
                // Run over both lists, this demands that inside centres are enclosed oddly and
                // outside ones are not.
                ASSERT_EQ(enclosesOddly(loop, centre(0), centre(1)), triangles == &result.inside) << run;
            }
    }
}

TEST(ConstrainedDelaunay, AddsNoPointsToALoopThatIsCollinearButForRounding) {
    std::mt19937 random(1);
    for (int run = 0; run < 50; ++run) {
        Points loop(40);
        for (Point2& point : loop) {
            // Dividing by 2^32 gives a position from 0 up to but not including 1, so the loop runs
            // back and forth over itself.
            double const along = random() / 0x1p32;
            point = {along * std::cos(run), along * std::sin(run)};
        }
        EXPECT_EQ(constrainedDelaunay(loop, loopThrough(loop.size())).points.size(), loop.size());
    }
}

TEST(ConstrainedDelaunay, NumbersCocircularPointsAlikeOnAllThreads) {
    // The first five points form a loop with a notch. The grid after them has four cocircular
    // corners in each unit square, where either diagonal would do, so the choice must not vary.
    Points points{{-1, -1}, {40, 3}, {37, 41}, {20, 7}, {-2, 40}};
    for (double x = 0; x < 40; ++x)
        for (double y = 0; y < 40; ++y)
            points.push_back({x, y});
    auto const expected = constrainedDelaunay(points, loopThrough(5));
    test::runOnThreads(4, [&](int) {
        auto const result = constrainedDelaunay(points, loopThrough(5));
        // Compares the lists in order, so the numbering of triangles has to agree and not just
        // their set.
        EXPECT_EQ(result.inside, expected.inside);
        EXPECT_EQ(result.outside, expected.outside);
    });
}

TEST(ConstrainedDelaunay, RaisesForInputWithoutAMeaning) {
    Points const triangle{{0, 0}, {1, 0}, {0, 1}};
    EXPECT_THROW(constrainedDelaunay({{0, 0}, {1, 0}, {NAN, 1}}, {}), HostError);
    // The loop names a fourth point where three exist; the next line passes a chain that does not
    // return to its start.
    EXPECT_THROW(constrainedDelaunay(triangle, loopThrough(4)), HostError);
    EXPECT_THROW(constrainedDelaunay(triangle, {{0, 1}, {1, 2}}), HostError);
}

} // namespace
} // namespace qarn2::cgeo
