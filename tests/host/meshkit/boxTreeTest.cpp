/*
 * Compares the minimum found by a box_tree with that of a plain loop over the same 2000 items. An
 * item's value is its distance from a query point plus a weight that is zero or negative.
 */
#include <qarn2/host/meshkit/box_tree.hpp>

#include <gtest/gtest.h>

#include <random>

namespace meshkit::detail {
namespace {

// The tree keeps its boxes in single precision. Boxes that single precision cannot hold, far from the origin,
// a hair wide or beyond its range, must still give the least value exactly.
TEST(BoxTree, FindsTheLeastValueExactlyWhateverTheScale) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    for (double const scale : {1e-30, 1.0, 1e7, 1e45}) {
        // Near 1e8 single precision advances in steps of 8, wider than the whole unit cloud of
        // boxes that lies there.
        for (double const offset : {0.0, 1e8 * scale}) {
            std::vector<box_tree::bounds> items;
            std::vector<vec3> centres;
            for (int i = 0; i < 2000; ++i) {
                vec3 const centre{offset + scale * unit(random), offset + scale * unit(random),
                                  offset + scale * unit(random)};
                vec3 const half = 1e-9 * scale * vec3{unit(random), unit(random), unit(random)};
                box_tree::bounds& item = items.emplace_back();
                item.box.add(centre - half);
                item.box.add(centre + half);
                item.weight = -scale * 1e-3 * unit(random);
                centres.push_back(centre);
            }
            box_tree const tree(items);
            for (int query = 0; query < 200; ++query) {
                vec3 const p{offset + scale * unit(random), offset + scale * unit(random),
                             offset + scale * unit(random)};
                auto const value = [&](unsigned i) {
                    return distance_to_box(p, items[i].box) + items[i].weight;
                };
                double least = infinity;
                for (unsigned i = 0; i < items.size(); ++i)
                    least = std::min(least, value(i));
                // The first function bounds a group from below, and a group can be skipped only if
                // that bound never exceeds the value of an item inside it. The second works on the
                // original items in double precision, so the result can be compared for exact
                // equality.
                double const found = tree.minimum(
                    infinity,
                    [&](box_tree::bounds const& group) {
                        return distance_to_box(p, group.box) + group.weight;
                    },
                    value);
                ASSERT_EQ(found, least) << "scale " << scale << " offset " << offset;
            }
        }
    }
}

} // namespace
} // namespace meshkit::detail
