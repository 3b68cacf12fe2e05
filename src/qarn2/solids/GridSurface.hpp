#pragma once

#include <qarn2/core/ConcreteGeometry.hpp>
#include <qarn2/core/PolygonSet.hpp>

namespace qarn2::geom {

/// A height field over a rectilinear grid. The height at (x[i], y[j]) is z[j * x.size() + i]. The lists are
/// neither sorted nor checked; where x and y both increase, the surface faces +z. Its box is not computed:
/// both corners are at the origin.
class GridSurface : public detail::ConcreteGeometry<GridSurface> {
public:
    GridSurface(std::vector<TracedValue<double>> const& x, std::vector<TracedValue<double>> const& y,
                std::vector<TracedValue<double>> const& z)
        : x_(x), y_(y), z_(z) {}

    std::vector<TracedValue<double>> const& xGridVector() const { return x_; }
    std::vector<TracedValue<double>> const& yGridVector() const { return y_; }
    std::vector<TracedValue<double>> const& zGridMatrix() const { return z_; }

    /// One smooth, unnamed mesh surface, or nothing for a grid that is not valid. The grid must depend on no
    /// parameter. Running out of memory throws `GeneralException::GeometryAllocationOutOfMemory`.
    std::shared_ptr<BRep> brep() const override;

    using ConcreteGeometry::operator==;
    bool operator==(GridSurface const& other) const;
    bool operator!=(GridSurface const& other) const { return !(*this == other); }

    /// Whether there is at least one cell, and one height for every node.
    bool validGridSize_() const;
    /// As `brep`, but lets `std::bad_alloc` pass.
    std::shared_ptr<BRep> buildBrep_() const;
    /// The nodes, and after them the centre of each cell at the mean height of its corners, with four
    /// triangles round each centre. Nodes and cells go row by row. Empty for a grid that is not valid.
    PolygonSet buildPolygonSet_() const;

private:
    std::vector<TracedValue<double>> x_;
    std::vector<TracedValue<double>> y_;
    std::vector<TracedValue<double>> z_;
};

} // namespace qarn2::geom
