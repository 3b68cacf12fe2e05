/*
 * Checks solveTorsion in three ways: against closed formulas on sections that are hard to mesh,
 * against its own finer solutions on random sections, and for an empty result where doubles run
 * out. Small builders make outlines as loops of points; the cases list the outer border first and
 * the holes after it. expectTorsion moves a section by a Placement, solves it and allows for the
 * placement when comparing, so one expected constant serves several sizes and positions.
 */
#include <qarn2/host/functions/torsion.hpp>

#include <gtest/gtest.h>
#include <support/sectionShapes.hpp>

#include <cmath>
#include <random>

namespace qarn2::functions {
namespace {

using test::radialLoop;
using test::rectangleLoop;

/// Arcs have so many edges that they differ from the curve by less than 1e-5 in any property.
constexpr int arcEdges = 2000;

/// From the angle -half to +half.
Loop arc(double radius, double half) {
    Loop points;
    for (int i = 0; i <= arcEdges; ++i) {
        double const angle = half * (2.0 * i / arcEdges - 1);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

// The apex at the origin turns the arc into a wedge; the edge from there back to the arc's first
// point is implied.
Loop sector(double angle) {
    Loop loop = arc(1, angle / 2);
    loop.push_back({0, 0});
    return loop;
}

/// Saint-Venant's series for a sector of the unit circle.
double sectorConstant(double angle) {
    // For a half disk k equals n, so the terms are 8 / (9 * pi) = 0.283, then 0.011 and 0.002,
    // which close in on pi / 2 - 4 / pi = 0.298.
    double sum = 0;
    for (int n = 1; n < 1000; n += 2) {
        double const k = n * M_PI / angle;
        sum += 8 / (n * M_PI * k * (k + 2) * (k + 2));
    }
    return sum;
}

// The inner arc is added backwards, so that the outline returns along the other face without
// crossing itself. The centre line has radius 1 and therefore length 2 * half, which is what
// stripConstant is given.
Loop curvedWall(double thickness, double half) {
    Loop loop = arc(1 + thickness / 2, half);
    Loop const inner = arc(1 - thickness / 2, half);
    loop.insert(loop.end(), inner.rbegin(), inner.rend());
    return loop;
}

/// The series for a rectangle, when it is long.
double stripConstant(double length, double thickness) {
    return std::pow(thickness, 3) / 3 * (length - 0.630249 * thickness);
}

Loop ellipse(double a, double b) {
    Loop loop = radialLoop(arcEdges, {1});
    for (auto& [x, y] : loop)
        x *= a, y *= b;
    return loop;
}

struct Placement {
    double angle;
    double scale;
    double shift;

    // Turns and scales about the origin before shifting by (shift, -shift), so the shift itself is
    // not scaled.
    Point2 operator()(Point2 const& p) const {
        return {scale * (p[0] * std::cos(angle) - p[1] * std::sin(angle)) + shift,
                scale * (p[0] * std::sin(angle) + p[1] * std::cos(angle)) - shift};
    }

    Loops operator()(Loops loops) const {
        for (Loop& loop : loops)
            for (Point2& point : loop)
                point = (*this)(point);
        return loops;
    }
};

void expectTorsion(Loops const& loops, Placement const& place, double constant,
                   std::optional<Point2> centre) {
    Loops const placed = place(loops);
    std::optional<Torsion> const torsion = solveTorsion(placed);
    ASSERT_TRUE(torsion);
    // The constant grows with the fourth power of length: at scale 1e-2 it is 1e-8 of the
    // original, and the division takes that out again.
    EXPECT_NEAR(torsion->constant / std::pow(place.scale, 4) / constant, 1, 1e-4);
    if (centre) {
        EXPECT_LT(distance(torsion->centreOfTwist, place(*centre)), 1e-4 * test::sectionDiagonal(placed));
    }
}

TEST(Torsion, MatchesClosedFormsOfHardSections) {
    double const t = 1e-3, half = 3.14;
    // With half near pi this is about 2: twice the tube's radius from its axis, on the side away
    // from the slit.
    double const slitTubeCentre =
        2 * (std::sin(half) - half * std::cos(half)) / (half - std::sin(half) * std::cos(half));
    double const foil = 1e-6; // Bredt's formula errs by the order of the thickness
    struct Case {
        char const* name;
        Loops loops;
        double constant;
        std::optional<Point2> centre;
    };
    // For the two cells, Bredt's equations are 4p - q = 2 and 6q - p = 4, with perimeters 4 and 6
    // and a shared wall of length 1. They give p = 16/23, q = 18/23 and the constant 2 * (p + 2q)
    // = 104/23 per unit of thickness.
    Case const cases[] = {
        {"strip", {rectangleLoop(0, 0, 1, t)}, stripConstant(1, t), {{0.5, t / 2}}},
        {"foil", {rectangleLoop(0, 0, 1, foil)}, stripConstant(1, foil), {{0.5, 0}}},
        {"slit tube", {curvedWall(t, half)}, stripConstant(2 * half, t), {{slitTubeCentre, 0}}},
        {"acute wedge", {sector(0.002)}, sectorConstant(0.002), {}},
        {"half disk", {sector(M_PI)}, M_PI / 2 - 4 / M_PI, {{8 / (5 * M_PI), 0}}},
        {"cracked disk", {sector(2 * M_PI - 1e-8)}, sectorConstant(2 * M_PI), {}},
        {"disk closed but for rounding", {arc(1, M_PI)}, M_PI / 2, {{0, 0}}},
        {"elliptic tube",
         {ellipse(2, 1), ellipse(1.996, 0.998)},
         8 * M_PI / 5 * (1 - std::pow(0.998, 4)),
         {{0, 0}}},
        {"ellipse cracked between its foci", // Greenhill's confocal ellipses, the inner one flat
         {ellipse(2, 1), rectangleLoop(-std::sqrt(3), 0, std::sqrt(3), 1e-8)},
         11 * M_PI / 8,
         {{0, 0}}},
        {"two cells",
         {rectangleLoop(0, 0, 3, 1), rectangleLoop(foil, foil, 1, 1 - foil),
          rectangleLoop(1 + foil, foil, 3 - foil, 1 - foil)},
         104.0 / 23 * foil,
         {}},
    };
    for (auto const& [name, loops, constant, centre] : cases) {
        SCOPED_TRACE(name);
        expectTorsion(loops, {0, 1, 0}, constant, centre);
        expectTorsion(loops, {0.7, 1e-2, 1000}, constant, centre);
    }
}

/// A spiky star, which is solid, or a thin tube, or holds holes that may all but touch. Some are not valid.
Loops randomSection(std::mt19937& random) {
    // Spreads the values evenly over the logarithm, so that tiny ratios come up as often as
    // moderate ones.
    auto const between = [&](double low, double high) {
        return low * std::pow(high / low, random() / 0x1p32);
    };
    double const innermost = between(2e-3, 0.9);
    std::vector<double> radii(3 + random() % 12);
    for (double& radius : radii)
        radius = between(innermost, 1);
    Loops loops{radialLoop(radii.size(), radii)};
    switch (random() % 3) {
    case 0: loops.push_back(Placement{0, 1 - between(2e-3, 0.5), 0}(loops).front()); break;
    case 1:
        // These declarations must stay under the last label, since a jump past them to a later
        // case would not compile.
        double const size = 0.2 * innermost, gap = size * between(1e-3, 1);
        loops.push_back({{gap, 0}, {size + gap, -size}, {size + gap, size}});
        loops.push_back(rectangleLoop(-size, -size, 0, size / 2));
    }
    return loops;
}

TEST(Torsion, AgreesWithAFinerSolutionOfRandomSectionsElsewhere) {
    std::mt19937 random(1);
    for (int run = 0; run < 30; ++run) {
        SCOPED_TRACE(run);
        Loops const loops = randomSection(random);
        // An outline that cannot be triangulated must have no solution either; such runs end after
        // that comparison.
        std::optional<Torsion> const fine = solveTorsion(loops, 5e-6);
        ASSERT_EQ(fine.has_value(), triangulateSection(loops).has_value());
        if (fine)
            expectTorsion(loops, {1.0 * run, 1e-5, 1e-2}, fine->constant, fine->centreOfTwist);
    }
}

TEST(Torsion, NeedsFewUnknownsForAnIBeam) {
    // A uniform mesh needs 230,000, and one graded by rule 5,000.
    EXPECT_LT(solveTorsion(test::referenceSection("i_beam").loops).value().unknowns, 3000);
}

TEST(Torsion, GivesUpOnWhatDoublesCannotResolve) {
    double const t = 1e-9;
    EXPECT_FALSE(solveTorsion({{{0, 0}, {1, 0}, {1, t}, {t, t}, {t, 1}, {0, 1}}}));
    EXPECT_FALSE(
        solveTorsion({rectangleLoop(0, 0, 1, 1), rectangleLoop(1e-14, 1e-14, 1 - 1e-14, 1 - 1e-14)}));
    // The constant of a square goes as the fourth power of its side, here 1e400 and then 1e-400,
    // both outside the range of a double.
    EXPECT_FALSE(solveTorsion({rectangleLoop(0, 0, 1e100, 1e100)}));
    EXPECT_FALSE(solveTorsion({rectangleLoop(0, 0, 1e-100, 1e-100)}));
}

} // namespace
} // namespace qarn2::functions
