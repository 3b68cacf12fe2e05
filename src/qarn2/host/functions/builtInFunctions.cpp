/// The host's own functions, as far as they concern the arrays that go in and out.

#include <qarn2/host/cgeo/columnMajor.hpp>
#include <qarn2/host/functions/AreaMoments.hpp>
#include <qarn2/host/functions/pointLocation.hpp>
#include <qarn2/host/functions/torsion.hpp>
#include <qarn2/host/runtime/Exception.hpp>
#include <qarn2/host/runtime/hostFunctions.hpp>

#include <limits>

using zqf::HostInputs;
using zqf::HostOutputs;

namespace qarn2::functions {
namespace {

hqArray_tag const& input(HostInputs const& inputs, std::size_t index) {
    if (index >= inputs.size())
        throw HostError("The host function lacks input " + std::to_string(index + 1));
    return *inputs[index];
}

/// In: a cell with an n-by-2 matrix for each loop; further inputs change nothing.
/// Out: a record, whose second moments are about the origin. J, Tx and Ty are 0 unless it is valid.
HostOutputs computeSectionalProperties(HostInputs const& inputs) {
    hqArray_tag const& cells = input(inputs, 0);
    Loops loops;
    for (std::size_t i = 0; i < cells.size(); ++i)
        loops.push_back(cgeo::readPlanarPoints(cells.cell(i)));

    AreaMoments const m(loops);
    std::optional<Torsion> const solved = solveTorsion(loops);
    Torsion const torsion = solved.value_or(Torsion{});
    std::pair<char const*, long double> const fields[] = {
        {"A", m.area},
        {"Cx", m.cx},
        {"Cy", m.cy},
        {"Ixx", m.yy + m.area * m.cy * m.cy},
        {"Iyy", m.xx + m.area * m.cx * m.cx},
        {"Ixy", m.xy + m.area * m.cx * m.cy},
        {"J", torsion.constant},
        {"Tx", torsion.centreOfTwist[0]},
        {"Ty", torsion.centreOfTwist[1]},
    };
    HqArrayPtr record = hqArray_tag::record();
    for (auto const& [name, value] : fields)
        record->setField(name, hqArray_tag::doubleScalar(static_cast<double>(value)));
    record->setField("isValid", hqArray_tag::logicalScalar(solved.has_value()));
    return zqf::hostOutputs(std::move(record));
}

Loops readLoops(hqArray_tag const& xCells, hqArray_tag const& yCells) {
    if (xCells.size() != yCells.size())
        throw HostError("A section needs as many loops of y coordinates as of x coordinates");
    Loops loops(xCells.size());
    for (std::size_t i = 0; i < loops.size(); ++i) {
        std::vector<double> const& x = xCells.cell(i).doubles();
        std::vector<double> const& y = yCells.cell(i).doubles();
        if (x.size() != y.size())
            throw HostError("A loop needs as many y coordinates as x coordinates");
        for (std::size_t k = 0; k < x.size(); ++k)
            loops[i].push_back({x[k], y[k]});
    }
    return loops;
}

/// In: a cell with the x coordinates of each loop, and one with the y coordinates.
/// Out: all the points in their order, the triangles, and whether the section is valid. If not, it has none.
HostOutputs triangulateCrossSection(HostInputs const& inputs) {
    Loops const loops = readLoops(input(inputs, 0), input(inputs, 1));
    std::vector<Point2> const points = allPoints(loops);
    auto const triangles = triangulateSection(loops);

    HqArrayPtr pointMatrix = hqArray_tag::doubleMatrix(points.size(), 2);
    cgeo::writePoints(points, pointMatrix->data());
    HqArrayPtr triangleMatrix = hqArray_tag::doubleMatrix(triangles ? triangles->size() : 0, 3);
    if (triangles)
        cgeo::writeTriangles(*triangles, triangleMatrix->data());
    return zqf::hostOutputs(std::move(pointMatrix), std::move(triangleMatrix),
                            hqArray_tag::logicalScalar(triangles.has_value()));
}

/// In: the triangles, their points in the plane, and one point.
/// Out: the number of the triangle that holds it, and its barycentric coordinates there; or NaNs.
HostOutputs locatePointInTriangulation(HostInputs const& inputs) {
    std::vector<Point2> const vertices = cgeo::readPlanarPoints(input(inputs, 1));
    std::vector<Point2> const queries = cgeo::readPlanarPoints(input(inputs, 2));
    if (queries.size() != 1)
        throw HostError("Exactly one point can be located at a time");
    auto const found =
        locatePoint(cgeo::readTriangles(input(inputs, 0), vertices.size()), vertices, queries[0]);

    double number = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> barycentric(3, number);
    if (found) {
        number = static_cast<double>(found->triangle + 1);
        barycentric.assign(found->barycentric.begin(), found->barycentric.end());
    }
    return zqf::hostOutputs(hqArray_tag::doubleScalar(number), hqArray_tag::doubleMatrix(barycentric, 3));
}

} // namespace
} // namespace qarn2::functions

zqf::HostFunction zqf::detail::builtInFunction(std::string const& name) {
    if (name == "zelta.flexible.internal.computeSectionalProperties")
        return qarn2::functions::computeSectionalProperties;
    if (name == "zelta.flexible.internal.triangulateCrossSection")
        return qarn2::functions::triangulateCrossSection;
    if (name == "zelta.flexible.internal.locatePointInTriangulation")
        return qarn2::functions::locatePointInTriangulation;
    return {};
}
