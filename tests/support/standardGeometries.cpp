/*
 * Builds named solids from the library's own shapes, and turns triangulated surfaces into B-reps
 * and solids. Plain loops of doubles pass through `traced` to become the corner type that the
 * library's sections take.
 */
#include <qarn2/geom.hpp>

#include <support/sectionShapes.hpp>
#include <support/standardGeometries.hpp>

namespace qarn2::test {

using namespace geom;

std::shared_ptr<SolidGeometry const> standardGeometry(std::string const& name) {
    if (name == "brick")
        return std::make_shared<Brick>();
    if (name == "cylinder")
        return std::make_shared<Cylinder>();
    if (name == "sphere")
        return std::make_shared<Sphere>(1.0);
    // The profile is a right triangle with legs 1 and 2, with one side on the axis.
    if (name == "cone")
        return std::make_shared<GeneralSolidOfRevolution>(traced({{0, 0}, {1, 0}, {0, 2}}));
    // The tube's section is a 48-sided polygon, not a circle. Its centre is 1 from the axis and
    // its radius 0.3, so it stays clear of the axis.
    if (name == "torus")
        return std::make_shared<GeneralSolidOfRevolution>(traced(regularPolygon(48, 0.3, {1, 0})));
    if (name == "tube")
        return std::make_shared<Extrusion>(AnnularCircle(1.0, 0.1), 1.0);
    if (name == "i_beam")
        return std::make_shared<Extrusion>(IShape(), 1.0);
    if (name == "plate") {
        // A 2 by 1 rectangle with two square holes of side 0.4, which leave an area of 2 - 0.32 =
        // 1.68.
        GeneralPolygon const section(
            traced(rectangleLoop(-1, -0.5, 1, 0.5)),
            {traced(rectangleLoop(-0.7, -0.2, -0.3, 0.2)), traced(rectangleLoop(0.3, -0.2, 0.7, 0.2))});
        return std::make_shared<GeneralPrism>(section, 0.1);
    }
    throw std::invalid_argument("no standard solid is called " + name);
}

BRep brepOf(Surface const& surface, bool smooth) {
    // Vertices keep the order of the nodes, so the triangles' numbers serve as vertex indices
    // unchanged.
    std::vector<Vector3_T<Numeric>> vertices;
    for (std::size_t node = 0; node < surface.positions.cols(); ++node)
        vertices.emplace_back(surface.positions(0, node), surface.positions(1, node),
                              surface.positions(2, node));
    std::vector<PolygonSet::Face> faces;
    // The order of the corners is kept, as it decides which way a face looks.
    for (std::size_t t = 0; t < surface.triangles.cols(); ++t)
        faces.push_back({surface.triangles(0, t), surface.triangles(1, t), surface.triangles(2, t)});
    BRep brep;
    brep.addSurface(MeshSurface(PolygonSet(vertices, faces), smooth));
    return brep;
}

std::shared_ptr<SolidGeometry const> solidOf(Surface const& surface) {
    return std::make_shared<GenericGeometry>(brepOf(surface, true));
}

std::vector<Vector2_T<Traced>> traced(PlanarLoop const& loop) {
    std::vector<Vector2_T<Traced>> corners;
    for (auto const& [x, y] : loop)
        corners.emplace_back(x, y);
    return corners;
}

} // namespace qarn2::test
