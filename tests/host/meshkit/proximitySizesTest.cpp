#include <qarn2/host/meshkit/remesh/proximity_sizes.hpp>

#include <gtest/gtest.h>

namespace meshkit::detail::remesh {
namespace {

/// Sides of narrow faces of unit length, with what lies across each one's line, all beside narrow faces or
/// all beside wide ones. A thin wall's least size is 0.25.
struct Strips {
    char const* name;
    std::vector<strip_side> sides;
};

// A narrow face's grading reaches across its line into a narrower face, whose own elements grow first as the
// floor rises; a count that took the one from the other would rise with the floor.
TEST(StripFloor, IsTheLeastThatKeepsTheTrianglesOfTheStripsWithinTheBudget) {
    size_rules const rules{0.5, 1, 0.5, -0.5};
    double const lowest = 1e-4, highest = 0.25;
    strip_side const besideNarrower{0, 1, 0.0017, 0.0014};
    Strips const cases[] = {
        {"a narrow face across the line from a narrower one", {besideNarrower}},
        {"both sides of that line", {besideNarrower, {1, 1, 0.0014, 0.0017}}},
        {"a narrow face beside a wide one, and beside one whose far line is out of sight",
         {{0, 1, 0.0017, 0.6}, {1, 1, 0.0017, infinity}}},
        {"a narrow face along a border, and a wide face across the line from a narrow one",
         {{0, 1, 0.0017, 0}, {1, 1, 0.6, 0.0014}}},
    };
    poller poll;
    for (auto const& [name, sides] : cases) {
        SCOPED_TRACE(name);
        bool const besideNarrow = sides.front().beside_narrow(rules);
        for (strip_side const& side : sides)
            ASSERT_EQ(side.beside_narrow(rules), besideNarrow);
        auto const count = [&](double floor) {
            double triangles = 0;
            for (strip_side const& side : sides)
                triangles += strip_triangles(side, floor, rules);
            return triangles;
        };
        std::vector<double> floors;
        for (double floor = lowest; floor <= highest; floor *= 1.001)
            floors.push_back(floor);
        for (std::size_t i = 1; i < floors.size(); ++i)
            ASSERT_LE(count(floors[i]), count(floors[i - 1]) * (1 + 1e-12)) << "at " << floors[i];

        // Budgets between what the highest floor and the lowest give; the search must find the least floor
        // that a fine sweep finds.
        double const most = count(lowest), least = count(highest);
        for (int step = 1; step < 50; ++step) {
            double const budget = least * std::pow(most / least, step / 50.0);
            double const found = strip_floor(sides, besideNarrow, rules, lowest, budget, poll);
            double const swept = *std::find_if(floors.begin(), floors.end(),
                                               [&](double floor) { return count(floor) <= budget; });
            EXPECT_LE(count(found), budget) << "budget " << budget;
            EXPECT_LE(found, swept * (1 + 1e-8)) << "budget " << budget;
        }
    }
}

} // namespace
} // namespace meshkit::detail::remesh
