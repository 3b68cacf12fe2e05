/*
 * Builds an octree over a list of points by halving cells in each dimension. The root cell is the
 * points' bounding box; from there each cell sorts its positions into eight bins, and the bins
 * that are not empty become its children. Cells hold positions in the list, not points, and an
 * inner cell keeps its own positions beside its children. Leaf capacity and a limit on the levels
 * end the recursion.
 */
#include <qarn2/spatial/OcTreeBuilder.hpp>

#include <numeric>

namespace qarn2::geom {
namespace {

using Vector = Vector3_T<Numeric>;

/// The levels that a tree over so many points may have. Each level lists every position again, and takes a
/// frame of the stack to build and to destroy.
int levelLimit(std::size_t numPoints) {
    constexpr std::size_t maxListedPositions = std::size_t(1) << 26; // half a gigabyte
    constexpr std::size_t fewest = 64;                               // more halvings than a double has digits
    constexpr std::size_t most = 1024;
    // A million points may have 67 levels, ten million 64 and a thousand 1024. An empty list
    // counts as one point, to avoid dividing by zero.
    return static_cast<int>(
        std::clamp(maxListedPositions / std::max<std::size_t>(numPoints, 1), fewest, most));
}

} // namespace

std::shared_ptr<OcTreeCell> OcTreeBuilder::buildTree() const {
    Vector center, size;
    boxRootCell(center, size);
    std::vector<std::size_t> positions(points_->size());
    std::iota(positions.begin(), positions.end(), std::size_t(0));
    // Few points need only the root, which is then built even if `maxDepth_` is below 1. Otherwise
    // such a depth gives a null tree.
    int const depth = positions.size() < leafCapacity() ? 1 : maxDepth_;
    return buildCell(center, size * 0.5, depth, std::move(positions));
}

void OcTreeBuilder::boxRootCell(Vector& center, Vector& size) const {
    constexpr double largest = std::numeric_limits<double>::max();
    // The box starts inside out, so the first point sets both corners.
    Vector low(largest, largest, largest), high = -low;
    for (Vector const& point : *points_) {
        low = Vector::generate([&](int i) { return std::min(low.coord(i), point.coord(i)); });
        high = Vector::generate([&](int i) { return std::max(high.coord(i), point.coord(i)); });
    }
    size = high - low;
    center = low * 0.5 + high * 0.5; // halved first, as the sum may overflow
}

int OcTreeBuilder::locateCellContainingPoint(Vector const& center, std::size_t position) const {
    Vector const& point = points_->at(position);
    // A point on the centre plane falls on the low side. With the centre at 0, the point (1, -1,
    // 2) gives 1 + 0 + 4 = 5.
    auto const isPositive = [&](int axis) { return !(center.coord(axis) >= point.coord(axis)); };
    return isPositive(0) + 2 * isPositive(1) + 4 * isPositive(2);
}

void OcTreeBuilder::binChildPoints(Vector const& center, std::vector<std::size_t> const& positions,
                                   std::vector<std::size_t>* bins) const {
    for (std::size_t const position : positions)
        bins[locateCellContainingPoint(center, position)].push_back(position);
}

std::shared_ptr<OcTreeCell> OcTreeBuilder::buildOctree(Vector const& center, Vector const& halfSize,
                                                       int depth,
                                                       std::vector<std::size_t> const& positions) const {
    return buildCell(center, halfSize, depth, positions);
}

std::shared_ptr<OcTreeCell> OcTreeBuilder::buildCell(Vector const& center, Vector const& halfSize, int depth,
                                                     std::vector<std::size_t> positions) const {
    depth = std::min(depth, levelLimit(points_->size()));
    if (depth < 1)
        return nullptr;
    // `positions` is moved from here; the code below must read `pointIndices`.
    auto cell = std::make_shared<OcTreeCell>(OcTreeCell{center, halfSize, {}, std::move(positions)});
    // Coinciding points can never be separated, so only the depth stops the splitting of more of
    // them than a leaf holds.
    if (depth == 1 || cell->pointIndices.size() <= leafCapacity())
        return cell;

    std::array<std::vector<std::size_t>, 8> bins;
    binChildPoints(center, cell->pointIndices, bins.data());
    Vector const quarter = halfSize * 0.5;
    for (std::size_t slot = 0; slot < bins.size(); ++slot) {
        // The slot keeps a null child.
        if (bins[slot].empty())
            continue;
        // The inverse of `locateCellContainingPoint`: slot 5 has bits 0 and 2 set and gives (1,
        // -1, 1). With the centre at 0 and a half size of 4, that child is centred on (2, -2, 2)
        // with half size 2.
        Vector const side = Vector::generate([&](int axis) { return (slot >> axis) & 1 ? 1.0 : -1.0; });
        cell->children[slot] = buildCell(center + quarter * side, quarter, depth - 1, std::move(bins[slot]));
    }
    return cell;
}

} // namespace qarn2::geom
