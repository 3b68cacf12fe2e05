/*
 * Calls the built-in section functions by name, as the host would, and checks what they return.
 * Loops are packed into cells of matrices; the first loop is the outer boundary and the rest are
 * holes. Properties are compared with reference sections under scaling and shifting, and both the
 * property and the triangulation functions have to reject the same broken sections. The last tests
 * cover boundary edges, point location and inputs of the wrong shape.
 */
#include <qarn2/host/cgeo/columnMajor.hpp>
#include <qarn2/host/runtime/Exception.hpp>
#include <qarn2/host/runtime/hostFunctions.hpp>

#include <gmock/gmock.h>
#include <support/sectionShapes.hpp>
#include <support/threads.hpp>

#include <cmath>
#include <set>

namespace qarn2::test {
namespace {

zqf::HostOutputs call(std::string const& name, int outputCount, zqf::HostInputs const& inputs) {
    // One slot for each output requested. The call fills the slots with raw pointers, which are
    // handed on to the returned collection.
    std::vector<hqArray_tag*> outputs(outputCount);
    zqf::detail::call_numora_no_rescoping(outputCount, outputs.data(), inputs.size(), inputs.data(),
                                          ("zelta.flexible.internal." + name).c_str(), {});
    return {outputs.begin(), outputs.end()};
}

/// A cell with a matrix for each loop, which has these coordinates as its columns.
HqArrayPtr cellsOf(SectionLoops const& loops, std::vector<int> const& axes) {
    HqArrayPtr cells = hqArray_tag::cellMatrix(1, loops.size());
    // Works for both input forms: axes {0, 1} give one matrix with x and y as columns, while {0}
    // or {1} gives a single column.
    for (std::size_t i = 0; i < loops.size(); ++i) {
        std::vector<double> values;
        for (int const axis : axes)
            for (auto const& point : loops[i])
                values.push_back(point[axis]);
        cells->setCell(i, hqArray_tag::doubleMatrix(values, axes.size()));
    }
    return cells;
}

// Computes once on construction and keeps the outputs, so that looking up a field by name costs no
// new call.
class Properties {
public:
    explicit Properties(SectionLoops const& loops)
        : outputs_(call("computeSectionalProperties", 1, {cellsOf(loops, {0, 1}).get()})) {}
    double operator[](std::string const& name) const { return outputs_[0]->field(name).at(0, 0); }
    bool isValid() const { return outputs_[0]->field("isValid").logical(); }

private:
    zqf::HostOutputs outputs_;
};

zqf::HostOutputs triangulate(SectionLoops const& loops) {
    // The two cells are temporaries that live until the whole return expression is done, so their
    // raw pointers stay valid throughout the call.
    return call("triangulateCrossSection", 3, {cellsOf(loops, {0}).get(), cellsOf(loops, {1}).get()});
}

PlanarLoop const square = rectangleLoop(0, 0, 8, 8);
// Computed during static initialisation, so the function has to work before main has started. It
// needs the square, which is defined before it in the same file and so is ready.
Properties const computedBeforeMain({square});

TEST(SectionalProperties, MatchTheReferencesAtAnySizeAndPlace) {
    // Scale and then a shift along x, applied in that order: unchanged, tiny, far from the origin,
    // and large and far away together.
    std::pair<double, double> const placements[] = {{1, 0}, {1e-5, 0}, {1, 1000}, {1e4, -3e5}};
    for (ReferenceSection const& section : referenceSections())
        for (auto const& [scale, shift] : placements) {
            SCOPED_TRACE(section.name + " shifted by " + std::to_string(shift));
            SectionLoops loops = section.loops;
            for (PlanarLoop& loop : loops)
                for (auto& [x, y] : loop)
                    x = x * scale + shift, y = y * scale;
            Properties const p(loops);
            // Lengths are judged against the size of the section, since a centroid may be zero.
            // Moments of area grow with the fourth power of the scale.
            double const size = sectionDiagonal(loops), fourth = std::pow(scale, 4);
            double const area = section.area * scale * scale;
            double const cx = section.centroid[0] * scale, cy = section.centroid[1] * scale;
            auto const [ixx, iyy, ixy] = section.secondMoments;

            // Shifting rounds the coordinates, and with them a thin wall by 1e-11 of its thickness.
            double const tight = 1e-10;
            EXPECT_TRUE(p.isValid());
            EXPECT_NEAR(p["A"], area, tight * area);
            EXPECT_NEAR(p["Cx"], cx + shift, tight * size);
            EXPECT_NEAR(p["Cy"], cy, tight * size);
            // Only x is shifted, so this moment about the x axis just scales.
            EXPECT_NEAR(p["Ixx"], ixx * fourth, tight * p["Ixx"]);
            // The integral of (x + s)^2 adds s * (2 * cx + s) times the area to that of x^2. With
            // area 2, cx = 1 and s = 10 this adds 2 * 10 * 12 = 240.
            EXPECT_NEAR(p["Iyy"], iyy * fourth + area * shift * (2 * cx + shift), tight * p["Iyy"]);
            // The product may be zero by symmetry, so the tolerance comes from the other two
            // moments.
            EXPECT_NEAR(p["Ixy"], ixy * fourth + area * shift * cy, tight * std::sqrt(p["Ixx"] * p["Iyy"]));
            // The shift has no effect on J, which is compared as a ratio after taking out the
            // scale. J and the centre of twist get a much wider tolerance than the plain
            // integrals.
            EXPECT_NEAR(p["J"] / fourth / section.torsionConstant, 1, 1e-4);
            EXPECT_NEAR(p["Tx"], section.centreOfTwist[0] * scale + shift, 1e-4 * size);
            EXPECT_NEAR(p["Ty"], section.centreOfTwist[1] * scale, 1e-4 * size);
        }
}

TEST(SectionalProperties, ProductMomentIsTheIntegralOfXY) {
    // For a right triangle with legs a and b on the axes the integral is a^2 * b^2 / 24, here 36 /
    // 24 = 1.5. The centroid's product is not taken off.
    EXPECT_DOUBLE_EQ(Properties({{{0, 0}, {3, 0}, {0, 2}}})["Ixy"], 9.0 * 4 / 24);
}

TEST(SectionalProperties, AreTheSameBeforeMainAndOnAllThreads) {
    // Compared without tolerance, so the thread or the moment of the call must not change a single
    // bit.
    runOnThreads(4, [](int) { EXPECT_EQ(Properties({square})["J"], computedBeforeMain["J"]); });
}

TEST(SectionFunctions, AgreeThatBrokenSectionsAreNotValid) {
    // Serves as a proper hole in some cases and as a misplaced outer loop in another.
    PlanarLoop const hole = rectangleLoop(1, 1, 5, 5);
    // Each case breaks one condition: loops need area and finite points and must not touch or
    // cross themselves, and holes must lie strictly inside the outer loop, apart from one another.
    std::pair<char const*, SectionLoops> const cases[] = {
        {"no loops", {}},
        {"empty loop", {{}}},
        {"collinear", {{{0, 0}, {1, 1}, {3, 3}}}},
        {"collinear but for rounding", {{{0.1, 0.7}, {0.2, 0.8}, {0.4, 1.0}}}},
        {"crossing itself", {{{0, 0}, {3, 3}, {3, 0}, {0, 1}}}},
        {"corner on an edge", {{{0, 0}, {4, 0}, {4, 2}, {2, 0}, {0, 2}}}},
        {"pinched", {{{0, 0}, {1, 1}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}}},
        {"whisker", {{{0, 0}, {4, 0}, {2, 0}, {0, 2}}}},
        {"NaN", {{{0, 0}, {1, 0}, {NAN, 1}}}},
        {"infinite hole", {square, {{1, 1}, {2, 1}, {1, INFINITY}}}},
        {"hole without area", {square, {{1, 1}, {2, 1}, {2, 1}}}},
        {"hole that is one point", {square, {{1, 1}, {1, 1}, {1, 1}}}},
        {"hole outside", {square, rectangleLoop(9, 0, 10, 1)}},
        {"hole round the outer loop", {hole, square}},
        {"hole inside a hole", {square, hole, rectangleLoop(2, 2, 3, 3)}},
        {"hole touching the outer loop", {square, {{4, 0}, {5, 1}, {3, 1}}}},
        {"holes sharing a corner", {square, hole, rectangleLoop(5, 5, 6, 6)}},
        {"holes overlapping", {square, hole, rectangleLoop(4, 4, 6, 6)}},
    };
    for (auto const& [name, loops] : cases) {
        SCOPED_TRACE(name);
        Properties const properties(loops);
        EXPECT_FALSE(properties.isValid());
        // An invalid section still returns its fields, with J at zero, so callers have to look at
        // the flag.
        EXPECT_EQ(properties["J"], 0);
        auto const outputs = triangulate(loops);
        EXPECT_FALSE(outputs[2]->logical());
        // The triangle list is empty rather than partial; the flag is the third output.
        EXPECT_EQ(outputs[1]->size(), 0u);
    }
}

TEST(TriangulateCrossSection, MeetsEveryEdgeOfTheBoundaryAndAddsNoPoint) {
    // Has a straight corner at (4, 0), the point (8, 0) twice, and a last point that repeats the
    // first. These repeats are allowed, unlike the pinches above.
    SectionLoops const loops{{{0, 0}, {4, 0}, {8, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}},
                             {{1, 1}, {1, 3}, {3, 1}}};
    auto const outputs = triangulate(loops);
    EXPECT_TRUE(outputs[2]->logical());
    EXPECT_TRUE(Properties(loops).isValid());
    auto const points = cgeo::readPlanarPoints(*outputs[0]);
    // Seven points of the outer loop and three of the hole, repeats included, so the hole starts
    // at 7 and number 8 is its second point.
    ASSERT_EQ(points.size(), 10u);
    EXPECT_EQ(points[8], loops[1][1]);

    std::set<cgeo::Segment> unpaired;
    for (cgeo::Triangle const& triangle : cgeo::readTriangles(*outputs[1], points.size()))
        for (int k = 0; k < 3; ++k)
            if (unpaired.erase({triangle[(k + 1) % 3], triangle[k]}) == 0)
                unpaired.insert({triangle[k], triangle[(k + 1) % 3]});
    // Of each repeated point the first number is used: 2 joins 4 past its twin 3, and 5 joins 0
    // rather than 6. The edge through (4, 0) stays in two pieces.
    EXPECT_EQ(unpaired,
              (std::set<cgeo::Segment>{{0, 1}, {1, 2}, {2, 4}, {4, 5}, {5, 0}, {7, 8}, {8, 9}, {9, 7}}));
}

TEST(LocatePoint, CountsEdgesAndVerticesAsInside) {
    // A diamond of two triangles, the second of them clockwise.
    HqArrayPtr const points = hqArray_tag::doubleMatrix({1, 0, -1, 0, /* y */ 0, 1, 0, -1}, 2);
    // Read by columns: triangle 1 has corners 1, 2, 3 and triangle 2 has 1, 4, 3. They share the
    // edge along y = 0.
    HqArrayPtr const triangles = hqArray_tag::doubleMatrix({1, 1, 2, 4, 3, 3}, 3);
    auto const locate = [&](double x, double y) {
        HqArrayPtr const query = hqArray_tag::doubleMatrix({x, y}, 2);
        return call("locatePointInTriangulation", 2, {triangles.get(), points.get(), query.get()})[0]->at(0,
                                                                                                          0);
    };
    EXPECT_EQ(locate(0.1, 0.2), 1);
    // Even 1e-17 below the shared edge has to select the lower triangle.
    EXPECT_EQ(locate(0.1, -1e-17), 2);
    EXPECT_EQ(locate(0, -1), 2);
    // These points lie on the edge x + y = 1 but may round to just beyond it, and they must still
    // be found. At 1e-12 outside, the answer is NaN.
    for (int i = 1; i < 100; ++i)
        EXPECT_EQ(locate(i / 100.0, (100 - i) / 100.0), 1) << i;
    EXPECT_THAT(locate(0.5, 0.5 + 1e-12), testing::IsNan());
    EXPECT_THAT(locate(NAN, 0), testing::IsNan());
}

TEST(BuiltInFunctions, RaiseForInputsOfTheWrongShape) {
    // The properties function wants both coordinates in one matrix, while the triangulation wants
    // x and y in separate cells, so each is handed the other's form.
    HqArrayPtr const xy = cellsOf({square}, {0, 1}), x = cellsOf({square}, {0});
    EXPECT_THROW(call("computeSectionalProperties", 1, {}), HostError);
    EXPECT_THROW(call("computeSectionalProperties", 1, {x.get()}), HostError);
    EXPECT_THROW(call("triangulateCrossSection", 3, {xy.get(), x.get()}), HostError);
}

} // namespace
} // namespace qarn2::test
