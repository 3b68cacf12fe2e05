// Plays the part of a simulation environment: asks shapes for their numbers, and meshes one of them.

#include <qarn2/geom.hpp>

#include <cstdio>
#include <numeric>

using namespace qarn2::geom;

namespace {

/// The built-in names are ASCII.
std::string narrow(std::u16string const& name) {
    return {name.begin(), name.end()};
}

void showMassProperties() {
    // The rod is built once. Its mass properties are expressions in r, evaluated for each value.
    Cylinder const rod(TracedValue<double>::parameter("r"), 2.0);
    auto const mass = rod.volumeDistribution();

    std::puts("A rod of length 2 and radius r, at unit density");
    // For r = 0.1 the volume is pi * 0.01 * 2, about 0.0628319, and for r = 0.05 a quarter of
    // that.
    for (double const r : {0.05, 0.1}) {
        BindingSet values;
        values.bind("r", r);
        // Evaluates the three traced components together under the binding, leaving plain numbers
        // to print.
        Vector3_T<Numeric> const inertia(mass.inertia(), values);
        std::printf("  r = %-4g  volume %.6g  inertia (%.6g, %.6g, %.6g)\n", r,
                    mass.measure().evaluate(values), inertia.coord(0), inertia.coord(1), inertia.coord(2));
    }
}

void showSectionProperties(Closed2DGeometry const& section) {
    auto const properties = section.geometricProperties();
    std::printf("  area              %.6g\n", properties.area.evaluate());
    std::printf("  second moments    Ixx %.6g  Iyy %.6g\n", properties.secondMoments.coord(0).evaluate(),
                properties.secondMoments.coord(1).evaluate());
    std::printf("  torsion constant  %.4g\n", properties.torsionConstant.evaluate());
    std::printf("  centre of twist   (%.4f, %.4f)\n", properties.tPoint.coord(0).evaluate(),
                properties.tPoint.coord(1).evaluate());
}

// Adds up the signed volumes of the tetrahedra spanned by each element's first four nodes. Nodes
// beyond those are skipped, so curved edges would not count. The mesh must have at least one
// element, or the first division is by zero.
double volumeOf(BrepMeshResult const& mesh) {
    // A quadratic tetrahedron has 10 nodes, so 1,000 elements fill 10,000 entries.
    std::size_t const nodesPerElement = mesh.elements.size() / mesh.numElements;
    double volume = 0;
    for (std::size_t first = 0; first < mesh.elements.size(); first += nodesPerElement) {
        auto const corner = [&](int k) {
            // Node coordinates are stored as x, y, z in turn, so node n starts at 3 * n.
            double const* const xyz = &mesh.nodes[3 * static_cast<std::size_t>(mesh.elements[first + k])];
            return Vector3_T<Numeric>(xyz[0], xyz[1], xyz[2]);
        };
        // A sixth of the triple product of three edges from one corner: corners at the origin and
        // at the three unit points give 1/6. The sign depends on the order of the corners.
        volume += (corner(1) - corner(0)).cross(corner(2) - corner(0)).dot(corner(3) - corner(0)) / 6;
    }
    return volume;
}

// The faces are listed before meshing starts, so they are printed even when it fails and the
// function returns false.
bool showMesh(Extrusion const& beam) {
    auto const brep = getTriangulatedBrepForMeshing(beam.clone());
    for (std::size_t i = 0; i < brep->numSurfaces(); ++i)
        std::printf("  face %2zu  %s\n", i, narrow(brep->surface(i).name()).c_str());

    // Sizes of 0 are derived from the shape.
    int const trackedFace = 0;
    BrepMeshResult mesh;
    if (!generateBrepMesh(*brep, {trackedFace}, /*hardPoints=*/{}, /*volumeMesh=*/true, /*linear=*/false,
                          /*graphics=*/false, &mesh, /*param=*/0, /*hmax=*/0, /*hmin=*/0, /*hgrad=*/0))
        return false;

    auto const& quality = mesh.elementQuality;
    // The entry 0 of trackedFaceNodes is the position in the list of tracked faces passed above,
    // not the number of a face.
    std::printf("\nIts mesh\n  %d quadratic tetrahedra, %d nodes, %zu of them on \"%s\"\n", mesh.numElements,
                mesh.numNodes, mesh.trackedFaceNodes[0].size(),
                narrow(brep->surface(trackedFace).name()).c_str());
    std::printf("  quality  worst %.2f  mean %.2f  (1 is the regular tetrahedron)\n",
                *std::min_element(quality.begin(), quality.end()),
                std::accumulate(quality.begin(), quality.end(), 0.0) / mesh.numElements);
    // The first figure is summed from the mesh and the second comes from the shape itself, so
    // their difference shows how well the mesh fills the beam.
    std::printf("  volume   %.12g  exact %.12g\n", volumeOf(mesh),
                beam.volumeDistribution().measure().evaluate());
    return true;
}

} // namespace

int main() {
    showMassProperties();

    std::puts("\nThe default I-section");
    IShape const section;
    showSectionProperties(section);

    std::puts("\nA beam of that section and length 1");
    // Failure is reported on stderr and through the exit code 1, after the properties have already
    // been printed.
    if (!showMesh(Extrusion(section, 1.0))) {
        std::fputs("The beam could not be meshed.\n", stderr);
        return 1;
    }
}
