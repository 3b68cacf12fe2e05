// Random solids, valid and broken, through everything that the library computes.
// QARN2_HOSTILE_CASES sets how many there are, and QARN2_HOSTILE_SEED the seed of the first.

#include "Specimen.hpp"

#include <support/hullChecks.hpp>
#include <support/meshResults.hpp>

namespace {

using namespace qarn2::geom;
using namespace qarn2::test;

/// The cases are dealt out to this many tests, which CTest runs side by side.
constexpr unsigned numShares = 8;

unsigned setting(char const* name, unsigned otherwise) {
    char const* const value = std::getenv(name);
    return value ? std::stoul(value) : otherwise;
}

/// A broken specimen may be refused at any step, with an exception of the library's own.
void attempt(Specimen const& specimen, std::function<void()> const& step) {
    try {
        step();
    } catch (qarn2::Exception const& refusal) {
        EXPECT_FALSE(specimen.isValid) << refusal.what();
    }
}

void checkSection(Specimen const& specimen, Closed2DGeometry const& section) {
    auto const properties = section.geometricProperties();
    if (!specimen.isValid)
        return;
    ASSERT_TRUE(properties.isValid);
    double const area = properties.area.evaluate();
    EXPECT_NEAR(area, section.area().evaluate(), 1e-9 * area);

    // Warping can only make a section softer than its polar moment says.
    double const polar = (properties.secondMoments.coord(0) + properties.secondMoments.coord(1) -
                          area * properties.centroid.norm2())
                             .evaluate();
    EXPECT_GT(properties.torsionConstant.evaluate(), 0);
    EXPECT_LE(properties.torsionConstant.evaluate(), 1.0001 * polar);
}

void checkMassProperties(Specimen const& specimen, SolidGeometry const& solid) {
    auto const closedForm = solid.volumeDistribution();
    auto const integrated = solid.brep()->volumeDistribution(solid.graphicsResolution());
    if (specimen.isValid) {
        EXPECT_TRUE(
            isNear(integrated, closedForm, {}, specimen.isCurved ? 1e-2 : 1e-9)); // facets cut corners
    }
}

void checkHull(Specimen const& specimen, SolidGeometry const& solid) {
    ConvexHullGraph hull;
    solid.ConvexHull(hull);
    if (specimen.isValid) {
        EXPECT_TRUE(isHullOf(hull, *solid.brep(), 1e-8)); // far from the origin, close vertices are merged
    }
}

/// Whether there was a mesh. Any that is reported must be sound, whatever the specimen.
bool checkMesh(Specimen const& specimen, BRep const& brep, MeshRequest const& request) {
    BrepMeshResult result;
    if (!generateMesh(brep, request, result))
        return false;
    // Twelve elements round a thin neck enclose 4.5% less than it does.
    double const tolerance = specimen.isCurved ? 0.05 : specimen.hasMildFolds ? 0.01 : 1e-6;
    EXPECT_EQ(meshResultFault(brep, request, result, tolerance), "")
        << (request.volumeMesh ? "in the volume mesh" : "in the surface mesh");
    return true;
}

/// Whether both meshers gave a mesh.
bool examine(unsigned seed, Specimen const& specimen) {
    std::shared_ptr<SolidGeometry> solid;
    attempt(specimen, [&] { solid = specimen.build(); });
    if (!solid)
        return false;

    if (auto const extrusion = std::dynamic_pointer_cast<Extrusion>(solid))
        attempt(specimen, [&] { checkSection(specimen, extrusion->crossSection()); });
    attempt(specimen, [&] { checkMassProperties(specimen, *solid); });
    attempt(specimen, [&] { checkHull(specimen, *solid); });

    bool meshed = false;
    attempt(specimen, [&] {
        auto const brep = getTriangulatedBrepForMeshing(solid);
        MeshRequest request;
        request.linear = seed % 5 != 0;
        if (seed % 7 == 0 && brep->numSurfaces() > 0)
            request.trackedFaces = {static_cast<int>(seed % brep->numSurfaces())};
        bool const filled = checkMesh(specimen, *brep, request);
        request.volumeMesh = false;
        meshed = checkMesh(specimen, *brep, request) && filled;
    });
    return meshed;
}

/// What the work writes to the console.
std::string outputOf(std::function<void()> const& work) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    work();
    return testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
}

class HostileInput : public testing::TestWithParam<unsigned> {};

TEST_P(HostileInput, GivesRightAnswersOrRefuses) {
    unsigned const first = setting("QARN2_HOSTILE_SEED", 0);
    unsigned const end = first + setting("QARN2_HOSTILE_CASES", 48);
    unsigned valid = 0, unmeshed = 0;
    for (unsigned seed = first + GetParam(); seed < end; seed += numShares) {
        Specimen const specimen(seed);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + specimen.description);
        bool meshed = false;
        std::string const output = outputOf([&] { meshed = examine(seed, specimen); });
        EXPECT_TRUE(output.empty()) << output;
        valid += specimen.isValid;
        if (specimen.isValid && !meshed) {
            ++unmeshed;
            std::cout << "No mesh of seed " << seed << ", " << specimen.description << '\n';
        }
    }
    std::cout << valid - unmeshed << " of " << valid << " valid solids were meshed\n";
    EXPECT_LE(unmeshed, valid / 100);
}

INSTANTIATE_TEST_SUITE_P(Share, HostileInput, testing::Range(0u, numShares));

} // namespace
