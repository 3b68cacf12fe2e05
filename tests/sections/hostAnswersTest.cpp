/*
 * Checks what the library sends to two host functions, how it reads their answers and when it asks
 * again. A ScopedHostFunction replaces a host function while in scope and hands its handler the
 * original, so a test can forge an answer, count calls or spoil one number. Answers stay in
 * process-wide caches, so tests take fresh sizes from one growing counter.
 */
#include "sectionChecks.hpp"

#include <qarn2/host/runtime/hostFunctions.hpp>

#include <gmock/gmock.h>
#include <support/threads.hpp>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;
using testing::ElementsAre;
using zqf::HostFunction;
using zqf::HostInputs;
using zqf::HostOutputs;
using zqf::ScopedHostFunction;
using Section = Closed2DGeometry;

char const* const solver = "zelta.flexible.internal.computeSectionalProperties";
char const* const triangulator = "zelta.flexible.internal.triangulateCrossSection";
double const notANumber = std::numeric_limits<double>::quiet_NaN();

/// The caches last as long as the process, so a test that needs a miss needs a new size.
double unseenSize() {
    // The step of 1/64 adds without rounding: the first call gives 4.015625, the next 4.03125. All
    // sizes exceed 4, which leaves room for the hole that reaches to 3.
    static double size = 4.0;
    return size += 1.0 / 64;
}

Loop unseenSquare() {
    double const size = unseenSize();
    return box(0, 0, size, size);
}

// Passes calls on to the real function and counts them. The handler holds a pointer to this
// object, which must therefore not move while the guard lives.
struct CountedCalls {
    explicit CountedCalls(char const* name)
        : guard(name, [this](HostInputs const& inputs, HostFunction const& original) {
              ++count;
              return original(inputs);
          }) {}

    int count = 0;
    ScopedHostFunction guard;
};

/// A record whose fields hold 1 to 9, and which is not valid.
HostOutputs numberedRecord() {
    HqArrayPtr record = hqArray_tag::record();
    double number = 0;
    for (char const* name : {"A", "Cx", "Cy", "Tx", "Ty", "Ixx", "Iyy", "Ixy", "J"})
        record->setField(name, hqArray_tag::doubleScalar(++number));
    record->setField("isValid", hqArray_tag::logicalScalar(false));
    return zqf::hostOutputs(std::move(record));
}

TEST(HostProperties, SendsOrientedLoopsAndReadsEveryField) {
    for (std::size_t const n : {0, 5}) {
        double const s = unseenSize();
        ScopedHostFunction const host(solver, [&](HostInputs const& inputs, HostFunction const&) {
            // An n of 0 is not sent. The last input is then the third, itself 0, so the check of
            // inputs.back() holds in both rounds.
            EXPECT_EQ(inputs.size(), n == 0 ? 3u : 4u);
            EXPECT_EQ(inputs.at(0)->columns(), 2u);
            EXPECT_EQ(inputs.at(0)->cell(0).columns(), 2u);
            // The x values come before the y values. The outer loop was given clockwise and
            // arrives reversed as (s, 0), (0, s), (0, 0), which is counter-clockwise; the hole was
            // given counter-clockwise and arrives clockwise.
            EXPECT_THAT(inputs.at(0)->cell(0).doubles(), ElementsAre(s, 0, 0, 0, s, 0));
            EXPECT_THAT(inputs.at(0)->cell(1).doubles(), ElementsAre(1, 2, 1, 2, 1, 1));
            EXPECT_FALSE(inputs.at(1)->logical());
            EXPECT_THAT(inputs.at(2)->doubles(), ElementsAre(0));
            EXPECT_THAT(inputs.back()->doubles(), ElementsAre(n));
            return numberedRecord();
        });
        auto const properties =
            Section::geometricProperties_({{0, 0}, {0, s}, {s, 0}}, {Loop{{1, 1}, {2, 1}, {1, 2}}}, n);
        EXPECT_THAT(numbersOf(properties), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
        EXPECT_FALSE(properties.isValid);
    }
}

TEST(HostProperties, EachSectionKeepsItsOwnShareOfTheRecord) {
    ScopedHostFunction const host(solver, [](auto const&, auto const&) { return numberedRecord(); });
    double const s = unseenSize();
    for (auto const& whole :
         {CShape(s, 1, s, 1, 1, s).geometricProperties(), LShape(s, 1, 1, s).geometricProperties()})
        EXPECT_THAT(numbersOf(whole), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
    for (auto const& symmetric :
         {IShape(s, 1, s, 1, 1, s).geometricProperties(), TShape(s, 1, 1, s).geometricProperties()})
        EXPECT_THAT(numbersOf(symmetric), ElementsAre(1, 0, 3, 0, 5, 6, 7, 0, 9));

    // The record holds nothing above 9, so a number above 10 was worked out from the dimensions.
    // With s a little over 4, the hollow square's area of 4s - 4 is a little over 12.
    auto const other = testing::Gt(10);
    auto const regular = RegularPolygon(5, s).geometricProperties();
    EXPECT_THAT(numbersOf(regular), ElementsAre(other, 0, 0, 4, 5, other, other, 0, 9));
    auto const hollow = AnnularRectangle({s, s}, {1, 1}).geometricProperties();
    EXPECT_THAT(numbersOf(hollow), ElementsAre(other, 0, 0, 0, 0, other, other, 0, 9));
    EXPECT_FALSE(regular.isValid || hollow.isValid);
}

TEST(HostProperties, AreComputedOnceForEachBoundary) {
    CountedCalls const calls(solver);
    Loop square = unseenSquare();
    auto const first = numbersOf(GeneralPolygon(square).geometricProperties());
    // Orienting the loop undoes the reversal, so this is the boundary already asked for. Starting
    // at another corner, as below, makes it a new one.
    EXPECT_EQ(numbersOf(Section::geometricProperties_(reversed(square), 7)), first);
    EXPECT_EQ(calls.count, 1);

    std::rotate(square.begin(), square.begin() + 1, square.end());
    Section::geometricProperties_(square, 0);
    EXPECT_EQ(calls.count, 2);
}

TEST(HostProperties, AFailureIsNotRemembered) {
    std::pair<char const*, HostOutputs (*)()> const failures[] = {
        {"raises", []() -> HostOutputs { throw qarn2::HostError("no licence"); }},
        {"no output", [] { return HostOutputs(); }},
        {"no fields", [] { return zqf::hostOutputs(hqArray_tag::record()); }},
    };
    for (auto const& failure : failures) {
        SCOPED_TRACE(failure.first);
        double const size = unseenSize();
        // Built outside the inner scope so that the same object is asked again with the real
        // function back in place.
        GeneralPolygon const polygon(box(0, 0, size, 1));
        {
            ScopedHostFunction const host(solver, [&](auto const&, auto const&) { return failure.second(); });
            EXPECT_THROW(polygon.geometricProperties(), qarn2::HostError);
        }
        EXPECT_DOUBLE_EQ(polygon.geometricProperties().area.evaluate(), size);
    }
}

TEST(HostAnswers, ANaNNeitherReadsNorPoisonsASoundEntry) {
    Loop const sound = unseenSquare();
    Loop broken = sound;
    broken[2].coord(1, notANumber);
    // The first round asks for the broken loop before the sound one has an entry, the second
    // afterwards. NaN is neither less nor greater than any number, so a search by order alone
    // could take the two loops for equal.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(Section::geometricProperties_(broken, 0).isValid);
        EXPECT_FALSE(Section::isValid_({broken}));
        EXPECT_TRUE(Section::geometricProperties_(sound, 0).isValid);
        EXPECT_TRUE(Section::isValid_({sound}));
    }
}

TEST(HostAnswers, NeedConstantLoops) {
    auto const r = TracedValue<double>::parameter("r");
    EXPECT_THROW(RegularPolygon(3, r).geometricProperties(), zq_math::comp_trace::UnboundParameter);
    EXPECT_THROW(Section::triangulate_({{0, 0}, {r, 0}, {0, 1}}), zq_math::comp_trace::UnboundParameter);
}

TEST(HostTriangulation, ServesTheFlagAndBothBrepsFromOneCall) {
    CountedCalls const calls(triangulator);
    Loop const outer = unseenSquare(), hole = box(1, 1, 2, 3);
    PolygonSet const mesh = Section::triangulate_(outer, {hole});
    EXPECT_EQ(mesh.numFaces(), 8u);
    EXPECT_TRUE(windsAboutNormals(mesh));
    EXPECT_EQ(mesh.faceNormal(0), Vec3::K);

    // These answers must come from the mesh already made, even for reversed loops, and the empty
    // list must be refused without asking the host.
    EXPECT_TRUE(Section::isValid_({reversed(outer), reversed(hole)}));
    Section::brep_(outer, {hole});
    Section::symmetricallyExtrudedBrep_(outer, {hole}, 1.0);
    EXPECT_FALSE(Section::isValid_({}));
    EXPECT_EQ(calls.count, 1);
    EXPECT_FALSE(Section::isValid_({hole, outer}));
}

TEST(HostTriangulation, RefusesNumbersThatNameNoVertex) {
    Loop const square = unseenSquare();
    // The square's corners are numbered from 1 to 4, so 0 and 5 lie just outside.
    for (double const number : {0.0, 0.5, -1.0, 5.0, 1e300, notANumber}) {
        ScopedHostFunction const host(triangulator,
                                      [&](HostInputs const& inputs, HostFunction const& original) {
                                          HostOutputs outputs = original(inputs);
                                          outputs[1]->data()[3] = number;
                                          return outputs;
                                      });
        EXPECT_THROW(Section::triangulate_(square), PolygonSet::BadIndex) << number;
    }
    // The same square was refused above, so this also shows that a spoiled answer is not kept.
    EXPECT_EQ(Section::triangulate_(square).numFaces(), 2u);
}

TEST(HostAnswers, ThreadsWithTheirOwnSectionsShareTheCaches) {
    // Drawn before the threads start, because unseenSize changes a static without a lock.
    std::vector<double> const sizes{unseenSize(), unseenSize(), unseenSize()};
    runOnThreads(6, [&](int thread) {
        for (int i = 0; i < 30; ++i) {
            double const size = sizes[(i + thread) % sizes.size()];
            GeneralPolygon const polygon(box(0, 0, size, 4));
            EXPECT_DOUBLE_EQ(polygon.geometricProperties().area.evaluate(), 4 * size);
            EXPECT_EQ(Section::triangulate_(polygon.outerBoundary).vertex(1), Vec3(size, 0, 0));
        }
    });
}

} // namespace
