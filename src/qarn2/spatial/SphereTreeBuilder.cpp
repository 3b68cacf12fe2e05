/*
 * Fits one bounding sphere to each cell of an octree and links the spheres in the same shape. The
 * octree is built first and kept; a recursion then walks it from the root, and each sphere is
 * computed from its cell's own points, not from the spheres below. Points with a coordinate that
 * is not finite stay in the lists of positions but do not affect the spheres.
 */
#include <qarn2/spatial/SphereTreeBuilder.hpp>

namespace qarn2::geom {

using Vector = Vector3_T<Numeric>;

std::shared_ptr<SphereTreeCell> SphereTreeBuilder::buildTree() {
    octreeRoot_ = OcTreeBuilder(*points_, depth_, maxPoints_).buildTree();
    return buildSphereCell(octreeRoot_);
}

std::shared_ptr<SphereTreeCell>
SphereTreeBuilder::buildSphereCell(std::shared_ptr<OcTreeCell const> octreeCell) const {
    if (!octreeCell)
        return nullptr;
    auto cell = std::make_shared<SphereTreeCell>();
    cell->pointIndices = octreeCell->pointIndices;
    fitSphere(*cell, *octreeCell);

    // The octants are packed, so that children in slots 2 and 5 move to 0 and 1, and a sphere's
    // slot no longer tells its octant.
    ChildSlots<OcTreeCell> octants;
    collectChildCells(*octreeCell, octants, cell->childCount);
    for (int i = 0; i < cell->childCount; ++i)
        cell->children[i] = buildSphereCell(octants[i]);
    return cell;
}

void SphereTreeBuilder::fitSphere(SphereTreeCell& cell, OcTreeCell const& box) const {
    computeBoundingSphere(cell.pointIndices, cell.center, cell.radius);
    // The sphere round the box has half the diagonal as its radius, 0.87 for a unit cube. It also
    // takes over if the other radius has overflowed to infinity and the box is finite.
    if (double const boxRadius = box.halfSize.norm(); cell.radius > boxRadius) {
        cell.center = box.center;
        cell.radius = boxRadius;
    }
    // The centre of either sphere is rounded, which can leave a point just outside.
    for (std::size_t const position : cell.pointIndices)
        if (Vector const& point = pointAt(position); point.isFinite())
            cell.radius = std::max(cell.radius, (point - cell.center).norm());
}

void SphereTreeBuilder::computeBoundingSphere(std::vector<std::size_t> const& positions, Vector& center,
                                              double& radius) const {
    radius = 0;
    // Must come before the search for a starting pair, which throws if it finds no finite point.
    if (firstFinite(positions) == positions.size())
        return;
    initBoundingSphereSearch(positions, center, radius);
    for (std::size_t const position : positions)
        if (Vector const& point = pointAt(position); point.isFinite())
            growSphereConditional(center, radius, point);
}

void SphereTreeBuilder::initBoundingSphereSearch(std::vector<std::size_t> const& positions, Vector& center,
                                                 double& radius) const {
    std::size_t lower = 0, upper = 0;
    maxAxialSeparatedPoints(positions, lower, upper);
    center = pointAt(lower) * 0.5 + pointAt(upper) * 0.5; // halved first, as the sum may overflow
    radius = (pointAt(upper) - center).norm();
}

void SphereTreeBuilder::maxAxialSeparatedPoints(std::vector<std::size_t> const& positions, std::size_t& lower,
                                                std::size_t& upper) const {
    std::size_t const first = positions.at(firstFinite(positions));
    // All six extremes start at a finite point, since a NaN here would fail every later comparison
    // and never be replaced.
    std::array<std::size_t, 3> lowest{first, first, first}, highest = lowest;
    for (std::size_t const position : positions) {
        Vector const& point = pointAt(position);
        if (!point.isFinite())
            continue;
        for (int axis = 0; axis < 3; ++axis) {
            if (point.coord(axis) < pointAt(lowest[axis]).coord(axis))
                lowest[axis] = position;
            if (point.coord(axis) > pointAt(highest[axis]).coord(axis))
                highest[axis] = position;
        }
    }

    auto const separation = [&](int axis) {
        // The full distance between the two points, not just their extent along the axis.
        return (pointAt(highest[axis]) - pointAt(lowest[axis])).norm2();
    };
    double const x = separation(0), y = separation(1), z = separation(2);
    // Both comparisons are strict, so a tie for the largest falls to x: squares 4, 9 and 9 give
    // axis 0.
    int const widest = y > x && y > z ? 1 : z > x && z > y ? 2 : 0;
    lower = lowest[widest];
    upper = highest[widest];
}

void SphereTreeBuilder::growSphereConditional(Vector& center, double& radius, Vector const& point) const {
    if (!((point - center).norm2() > radius * radius))
        return;
    double const distance = (point - center).norm();
    // The new diameter runs from the far side of the old sphere to the point. With centre 0,
    // radius 1 and a point at 3, the radius becomes 2 and the centre 3 * (1 / 3) = 1, which spans
    // -1 to 3.
    radius = radius * 0.5 + distance * 0.5;
    // An infinite distance would turn the weights into NaN, so the centre then stays and only the
    // radius becomes infinite.
    if (std::isfinite(distance))
        center = center * (radius / distance) + point * ((distance - radius) / distance);
}

/// The place in the list of the first finite point, or the length of the list.
std::size_t SphereTreeBuilder::firstFinite(std::vector<std::size_t> const& positions) const {
    auto const isFinite = [&](std::size_t position) { return pointAt(position).isFinite(); };
    return static_cast<std::size_t>(std::find_if(positions.begin(), positions.end(), isFinite) -
                                    positions.begin());
}

} // namespace qarn2::geom
