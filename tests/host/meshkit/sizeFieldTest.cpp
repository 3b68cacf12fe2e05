#include "remeshing.hpp"

#include <qarn2/host/meshkit/remesh/size_field.hpp>

#include <gtest/gtest.h>

#include <random>

namespace meshkit::detail::remesh {
namespace {

double bruteForce(std::vector<size_source> const& sources, size_rules const& rules, vec3 const& p) {
    double least = rules.target;
    for (size_source const& source : sources)
        for (unsigned k = 0; k < source.count; ++k) {
            vec3 const centre = source.centre + static_cast<double>(k) * source.step;
            least = std::min(least,
                             source.size + rules.gradation * std::max(0.0, norm(p - centre) - source.radius));
        }
    return least;
}

/// Balls and rows of balls of very different sizes, some far finer than the rest, as near a cone's tip.
std::vector<size_source> randomSources(std::mt19937& random, std::size_t count) {
    std::uniform_real_distribution<double> coordinate(-1, 1), unit(0, 1);
    std::vector<size_source> sources;
    for (std::size_t i = 0; i < count; ++i) {
        double const size = 0.002 * std::pow(50.0, unit(random));
        size_source source{
            {coordinate(random), coordinate(random), 0.2 * coordinate(random)}, size * unit(random), size};
        if (i % 4 == 0) {
            source.step = {0.5 * size * coordinate(random), 0.5 * size * coordinate(random), 0};
            source.count = 1 + static_cast<unsigned>(unit(random) * 40);
        }
        sources.push_back(source);
    }
    return sources;
}

TEST(SizeField, GivesTheLeastThatAnySourceAllows) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1.2, 1.2);
    for (double const gradation : {0.5, 0.1, 1.0}) {
        size_rules const rules{0.01, 0.1, gradation, -0.5};
        auto const sources = randomSources(random, 2000);
        size_field field(rules);
        field.add(sources);
        // Points in turn near and far, on the coordinate planes and on a lattice, where boxes meet.
        for (int i = 0; i < 20000; ++i) {
            vec3 p{coordinate(random), coordinate(random), 0.3 * coordinate(random)};
            if (i % 3 == 1)
                p = {std::round(p.x * 64) / 64, std::round(p.y * 64) / 64, i % 2 ? -0.0 : 0.0};
            ASSERT_EQ(field.at(p), bruteForce(sources, rules, p)) << gradation << " at " << p.x << ' ' << p.y;
        }
    }
}

/// Long rows of balls in every direction, each many of the field's cubes long, rows whose balls are farther
/// apart than the cubes, and balls among them.
std::vector<size_source> rowsInAnyDirection(std::mt19937& random, vec3 const& offset) {
    std::uniform_real_distribution<double> coordinate(-1, 1), unit(0, 1);
    std::vector<size_source> sources;
    for (int i = 0; i < 60; ++i) {
        double const size = 0.002 * std::pow(50.0, unit(random));
        size_source source{offset + vec3{coordinate(random), coordinate(random), coordinate(random)},
                           size * unit(random), size};
        vec3 const direction{coordinate(random), coordinate(random), coordinate(random)};
        if (i % 3 == 1) {
            source.step = 0.5 * size * direction / norm(direction);
            source.count = 1 + static_cast<unsigned>(unit(random) * 400);
        } else if (i % 3 == 2) {
            source.step = 0.3 * direction / norm(direction);
            source.count = 1 + static_cast<unsigned>(unit(random) * 8);
        }
        sources.push_back(source);
    }
    return sources;
}

TEST(SizeField, GivesTheLeastAlongRowsInAnyDirectionNearAndFarFromTheOrigin) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coordinate(-1.2, 1.2), unit(0, 1);
    // At 1e12 rounding moves the centres of a row by up to 1e-4, more than the distances to neighbouring
    // centres differ as seen from afar.
    for (double const far : {0.0, 1e12})
        for (double const gradation : {0.5, 0.05, 2.0}) {
            size_rules const rules{0.01, 0.1, gradation, -0.5};
            vec3 const offset{far, -far, 0.5 * far};
            auto const sources = rowsInAnyDirection(random, offset);
            size_field field(rules);
            field.add(sources);
            for (int i = 0; i < 6000; ++i) {
                // Mostly near a ball of a row, where the rows' cubes and boxes decide.
                vec3 p = offset + vec3{coordinate(random), coordinate(random), coordinate(random)};
                if (i % 4 != 0) {
                    size_source const& source = sources[random() % sources.size()];
                    double const reach = source.radius + (rules.target - source.size) / gradation;
                    p = source.centre + std::floor(unit(random) * source.count) * source.step +
                        reach * vec3{coordinate(random), coordinate(random), coordinate(random)};
                }
                ASSERT_EQ(field.at(p), bruteForce(sources, rules, p))
                    << far << ' ' << gradation << " at " << p.x << ' ' << p.y << ' ' << p.z;
            }
        }
}

int pollsSoFar = 0;

/// Stops whatever asks it a fourth time, after about 4,000 cubes or sources.
poller stoppingAfterThreePolls() {
    pollsSoFar = 0;
    return poller([](double) { return ++pollsSoFar > 3; });
}

/// The point a number of units in the last place from p along each axis.
vec3 unitsAway(vec3 const& p, int x, int y, int z) {
    auto const away = [](double value, int units) {
        for (; units != 0; units -= units > 0 ? 1 : -1)
            value = std::nextafter(value, units > 0 ? infinity : -infinity);
        return value;
    };
    return {away(p.x, x), away(p.y, y), away(p.z, z)};
}

TEST(SizeField, FilesABallInAFewCubesAndGivesTheLeastHoweverFarItLies) {
    // A ball reaches 0.19 below the target, which is how wide the cubes are near the origin. At 1e15 a unit
    // in the last place is 0.125, and at 2e15 it is wider than a cube.
    size_rules const rules{0.01, 0.2, 1.0, -0.5};
    std::mt19937 random(13);
    std::uniform_int_distribution<int> units(-5, 5);
    std::uniform_real_distribution<double> coordinate(-0.3, 0.3);
    for (double const far : {1e15, 2e15, 6e149}) {
        vec3 const centre{far, -far, 0.5 * far};
        std::vector<size_source> const ball{{centre, 0, 0.01}};
        poller poll = stoppingAfterThreePolls();
        size_field field(rules, &poll);
        ASSERT_NO_THROW(field.add(ball)) << far;
        for (int i = 0; i < 2000; ++i) {
            vec3 const p = i % 2 ? unitsAway(centre, units(random), units(random), units(random))
                                 : centre + vec3{coordinate(random), coordinate(random), coordinate(random)};
            ASSERT_EQ(field.at(p), bruteForce(ball, rules, p))
                << far << " at " << p.x << ' ' << p.y << ' ' << p.z;
        }
    }
}

TEST(SizeField, GivesTheLeastWhereSizesGrowTooSlowlyForFiniteCubes) {
    // At 1e-310 a source's reach is not finite. Sizes then hardly grow, as at 1e-300, but they must not
    // vanish.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(-3, 3);
    for (double const gradation : {1e-310, 1e-300}) {
        size_rules const rules{0.01, 0.1, gradation, -0.5};
        auto const sources = randomSources(random, 300);
        size_field field(rules);
        field.add(sources);
        for (int i = 0; i < 2000; ++i) {
            vec3 const p{coordinate(random), coordinate(random), coordinate(random)};
            ASSERT_EQ(field.at(p), bruteForce(sources, rules, p)) << gradation << " at " << p.x << ' ' << p.y;
        }
    }
}

TEST(SizeField, PollsWhileFilingSources) {
    // Many sources take a while to file, and may ask for fine sizes over a whole turned shape.
    std::mt19937 random(3);
    auto const sources = randomSources(random, 100'000);
    poller poll = qarn2::test::countingPoller();
    size_field field({0.01, 0.1, 0.5, -0.5}, &poll);
    qarn2::test::countedPolls = 0;
    field.add(sources);
    EXPECT_GE(qarn2::test::countedPolls, static_cast<int>(sources.size() / 1024));
}

TEST(SizeField, TakesTheTargetWithoutSourcesAndTheLeastWithoutGradation) {
    size_rules rules{0.01, 0.1, 0.5, -0.5};
    size_field empty(rules);
    empty.add({});
    EXPECT_EQ(empty.at({0.3, 0, 0}), 0.1);

    rules.gradation = 0;
    size_field flat(rules);
    flat.add({{{5, 5, 5}, 0.1, 0.03}, {{-5, 0, 0}, 0, 0.02}});
    EXPECT_EQ(flat.at({100, 0, 0}), 0.02);
}

} // namespace
} // namespace meshkit::detail::remesh
