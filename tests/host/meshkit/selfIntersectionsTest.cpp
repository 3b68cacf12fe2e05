#include <qarn2/host/meshkit/self_intersections.hpp>

#include <gtest/gtest.h>

namespace meshkit::detail {
namespace {

using Pairs = std::vector<std::pair<unsigned, unsigned>>;

TEST(SelfIntersections, TellsCrossingAndTouchingFromSharingNodes) {
    struct Case {
        char const* name;
        std::vector<vec3> further;
        triangle second;
        Pairs expected;
    };
    Case const cases[] = {
        {"apart", {{0, 0, 1}, {4, 0, 1}, {0, 4, 1}}, {3, 4, 5}, {}},
        {"piercing", {{1, 1, -1}, {1, 1, 1}, {9, 9, 1}}, {3, 4, 5}, {{0, 1}}},
        {"touching with a corner", {{1, 1, 0}, {1, 1, 1}, {9, 9, 1}}, {3, 4, 5}, {{0, 1}}},
        {"missing by a hair", {{1, 1, 1e-300}, {1, 1, 1}, {9, 9, 1}}, {3, 4, 5}, {}},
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
        poller poll;
        EXPECT_EQ(self_intersections(points, {{0, 1, 2}, second}, poll), expected) << name;
    }
}

} // namespace
} // namespace meshkit::detail
