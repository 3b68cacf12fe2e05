/*
 * Turns a grid of heights into one triangle mesh and wraps it as a B-rep. `brep` calls
 * `buildBrep_`, which has the mesh built only for a valid grid and moves it along instead of
 * copying it. `GridMesh` lays down the nodes first and then splits each cell into four triangles
 * round an added centre.
 */
#include <qarn2/core/BRep.hpp>
#include <qarn2/features/MeshSurface.hpp>
#include <qarn2/solids/GridSurface.hpp>

namespace qarn2::geom {
namespace {

using Vector = Vector3_T<Numeric>;

/// Collects the triangles of a grid, in lists that are allocated once.
class GridMesh {
public:
    // Needs at least one value in each of x and y, since the unsigned subtractions would wrap
    // round at 0; `buildPolygonSet_` checks the grid beforehand. A grid of 3 by 2 nodes has 2
    // cells, and so 6 + 2 vertices and 8 triangles.
    GridMesh(std::vector<double> const& x, std::vector<double> const& y, std::vector<double> const& z) {
        std::size_t const nx = x.size();
        std::size_t const numCells = (nx - 1) * (y.size() - 1);
        vertices_.reserve(z.size() + numCells);
        faces_.reserve(4 * numCells);
        normals_.reserve(4 * numCells);

        for (std::size_t j = 0; j < y.size(); ++j)
            for (std::size_t i = 0; i < nx; ++i)
                vertices_.emplace_back(x[i], y[j], z[j * nx + i]);
        // All the nodes must be in place by now, because `addCell` appends centres behind them and
        // finds corners by node index. With 3 nodes in a row, the cell at a = 1 has the corners 1,
        // 2, 5 and 4.
        for (std::size_t j = 0; j + 1 < y.size(); ++j)
            for (std::size_t a = j * nx; a + 1 < (j + 1) * nx; ++a)
                addCell({a, a + 1, a + nx + 1, a + nx});
    }

    PolygonSet release() && { return {std::move(vertices_), std::move(faces_), std::move(normals_)}; }

private:
    void addCell(std::array<std::size_t, 4> const& corners) {
        auto const [a, b, c, d] = corners;
        Vector centre = (vertices_[a] + vertices_[c]) / 2.0;
        // The midpoint of the diagonal is right for x and y, but its height reflects only two
        // corners. Heights 0, 1, 2 and 5 give 1 there, and the mean of 2 replaces it.
        centre.coord(2, (vertices_[a] + vertices_[b] + vertices_[c] + vertices_[d]).coord(2) * 0.25);
        vertices_.push_back(centre);

        for (std::size_t k = 0; k < corners.size(); ++k) {
            std::size_t const p = corners[k];
            std::size_t const q = corners[(k + 1) % corners.size()];
            // The centre was pushed last, so it is the final vertex. Going round the corners in
            // order gives the four triangles the same winding.
            faces_.push_back({p, q, vertices_.size() - 1});
            normals_.push_back((vertices_[q] - vertices_[p]).cross(centre - vertices_[p]).unit());
        }
    }

    std::vector<Vector> vertices_;
    std::vector<PolygonSet::Face> faces_;
    std::vector<Vector> normals_;
};

} // namespace

std::shared_ptr<BRep> GridSurface::brep() const {
    try {
        return buildBrep_();
    } catch (std::bad_alloc const&) {
        throw GeneralException::GeometryAllocationOutOfMemory();
    }
}

bool GridSurface::operator==(GridSurface const& other) const {
    return isOperationallyEqual(x_, other.x_) && isOperationallyEqual(y_, other.y_) &&
           isOperationallyEqual(z_, other.z_);
}

bool GridSurface::validGridSize_() const {
    return x_.size() >= 2 && y_.size() >= 2 && z_.size() == x_.size() * y_.size();
}

std::shared_ptr<BRep> GridSurface::buildBrep_() const {
    // `addSurface` would copy the mesh.
    std::vector<std::shared_ptr<BRepSurface>> surfaces;
    if (validGridSize_())
        surfaces.push_back(std::make_shared<MeshSurface>(buildPolygonSet_(), true));
    return std::make_shared<BRep>(BRep({}, {}, std::move(surfaces)));
}

PolygonSet GridSurface::buildPolygonSet_() const {
    if (!validGridSize_())
        return {};
    BindingSet const none;
    return GridMesh(numericize(x_, none), numericize(y_, none), numericize(z_, none)).release();
}

} // namespace qarn2::geom
