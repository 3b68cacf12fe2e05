#include "remeshing.hpp"

#include <qarn2/host/meshkit/remesh/resample.hpp>
#include <qarn2/host/meshkit/remesh/shape_sizes.hpp>

#include <gtest/gtest.h>

namespace meshkit::detail::remesh {
namespace {

TEST(Resample, PollsWhileCountingTheVerticesThatHalvingFoldsWillMake) {
    // Each fold of a rod this thin is halved thousands of times. With room for fewer vertices than that,
    // the count alone runs until it fails.
    auto const rod = qarn2::test::extrude({qarn2::test::regularPolygon(64, 1e-3)}, 1);
    poller poll = qarn2::test::countingPoller();
    auto const [input, rules, reference] = qarn2::test::referenceOf(rod, 0.04, poll);
    size_field sizes(rules);
    sizes.add(shape_sizes(reference, rules, poll));
    unsigned const room = 100'000;
    fitted_mesh fitted(reference, sizes, reference.mesh.vertex_slots() + room, poll);
    qarn2::test::countedPolls = 0;
    try {
        resample(fitted);
        ADD_FAILURE() << "room enough";
    } catch (failure const& stopped) {
        EXPECT_EQ(stopped.code, too_many_elements);
    }
    EXPECT_GE(qarn2::test::countedPolls, static_cast<int>(room / 1024));
}

} // namespace
} // namespace meshkit::detail::remesh
