/*
 * Answers questions about a finished mesh: element quality, normals, its boundary surface, a split
 * into simpler triangles and the node nearest to a point. The boundary surface and the two search
 * trees are built on first use and then kept, although the methods are `const`. The boundary has
 * node numbers of its own, so a table built along with it leads back to the numbers of the mesh.
 * Misuse and malformed meshes are reported by exceptions.
 */
#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/meshing/MBMesh.hpp>
#include <qarn2/meshing/faceTables.hpp>
#include <qarn2/meshing/kitArrays.hpp>
#include <qarn2/spatial/KDTreeIndex.hpp>

#include <stdexcept>

namespace qarn2::geom {
namespace {

/// The four 3-node triangles in a 6-node one, by its local nodes.
constexpr unsigned splitTriangles[4][3] = {{0, 3, 5}, {3, 1, 4}, {4, 2, 5}, {4, 5, 3}};

/// The local node of a 6-node triangle that each of the kit's rows holds.
constexpr unsigned triangleNodeInRow[6] = {0, 1, 2, 4, 5, 3};

void require(bool condition, char const* complaint) {
    if (!condition)
        throw std::logic_error(std::string("MBMeshQuery: ") + complaint);
}

void requireWellFormed(int kitResult) {
    require(kitResult >= 0, "the mesh is malformed");
}

} // namespace

/// Finds the nearest of a mesh's nodes.
class MBMeshQuery::NodeTree {
public:
    // The index is given a bare pointer into `positions_`, so that member must be declared first
    // and its storage must stay in place as long as the index is used.
    explicit NodeTree(meshkit::dense2D<double> const& positions)
        : positions_(detail::packed(positions)), index_({positions_.data(), positions_.cols(), 3}, 1, 1) {
        index_.buildTrees(0);
    }

    bool empty() const { return index_.treeRoots().empty(); }

    /// Node 0 where the search finds nothing, as from a point so far away that all distances overflow.
    std::size_t nearest(Vector3_T<Numeric> const& point) const {
        double const query[] = {point.coord(0), point.coord(1), point.coord(2)};
        std::vector<std::size_t> nodes;
        std::vector<double> distances;
        index_.knnSearch(query, 1, true, nodes, distances);
        // The fallback is a real node only if the tree has any, which is why `nearestNode` checks
        // `empty` first.
        return nodes.empty() ? 0 : nodes.front();
    }

private:
    meshkit::dense2D<double> positions_;
    krl_kdtree::KDTreeIndex<krl_kdtree::L2, krl_kdtree::ColumnDataAccess<double>> index_;
};

MBMeshQuery::MBMeshQuery(std::shared_ptr<MeshDataWrapper const> data,
                         std::vector<std::pair<int, int>> const& boundaryFaces, ElementShape shape)
    : meshData_(std::move(data)), boundaryFaces_(boundaryFaces), shape_(shape) {
    if (!meshData_)
        throw std::invalid_argument("MBMeshQuery: no mesh data");
    auto const& positions = meshData_->nodePositions();
    if (positions.cols() > 0 && positions.rows() != 3)
        throw std::invalid_argument("MBMeshQuery: a node must have three coordinates");
}

void MBMeshQuery::elementQuality(std::vector<double>& out) const {
    bool const ofTriangles = detail::isTriangle(shape_);
    auto const& elements = meshData_->connectivity();
    // Quality is judged by the corners alone, so a `Tri6` counts as its three and a `Tet10` as its
    // four. The `min` keeps the view within a connectivity that has fewer rows, such as an empty
    // one.
    auto const corners = elements.row_view(0, std::min<std::size_t>(ofTriangles ? 3 : 4, elements.rows()));
    meshkit::dense1D<double> qualities;
    requireWellFormed(
        meshkit::tools::shape_qualities(meshData_->nodePositions(), corners,
                                        ofTriangles ? meshkit::triangle3 : meshkit::tetrahedron4, qualities));
    out.assign(qualities.begin(), qualities.end());
    // The kit gives a positive tetrahedron a negative value.
    if (!ofTriangles)
        for (double& quality : out)
            quality = -quality;
}

std::shared_ptr<NodeAccessor> MBMeshQuery::nodeNormals() const {
    require(detail::isTriangle(shape_), "only triangles have normals");
    meshkit::dense2D<double> normals;
    requireWellFormed(
        meshkit::tools2d::normals(meshData_->nodePositions(), meshData_->connectivity(), 1.0, true, normals));
    // The normals travel as if they were positions: `nodePosition(n)` of the result is the normal
    // at node `n`. There are no elements to go with them.
    return std::make_shared<NodeAccessor>(
        std::make_shared<MeshDataWrapper const>(normals, meshkit::dense2D<unsigned>()));
}

std::shared_ptr<MeshDataWrapper const> MBMeshQuery::splitTriMesh() const {
    require(shape_ == Tri6, "only 6-node triangles can be split");
    ElementAccessor const elements(meshData_, shape_);
    std::vector<unsigned> corners;
    corners.reserve(12 * elements.numElements());
    // Each element gives four triangles in a row, so triangle 9 comes from element 2. An element
    // with local nodes 10 to 15 becomes (10, 13, 15), (13, 11, 14), (14, 12, 15) and (14, 15, 13),
    // all with its winding. The positions are passed on as they are, so node numbers keep their
    // meaning.
    for (std::size_t element = 0; element < elements.numElements(); ++element)
        for (auto const& triangle : splitTriangles)
            for (unsigned const localNode : triangle)
                corners.push_back(elements.elementNode(element, localNode));
    return std::make_shared<MeshDataWrapper const>(meshData_->nodePositions(),
                                                   meshkit::dense2D<unsigned>(3, std::move(corners)));
}

std::shared_ptr<MBMesh> MBMeshQuery::splitQuadraticTriangles() const {
    return std::make_shared<MBMesh>(splitTriMesh(), Tri3);
}

// The vector is not filled. The nodes of the result have the boundary's own numbers, not those of
// this mesh.
std::shared_ptr<MBMesh> MBMeshQuery::meshBoundary(std::vector<int>&) const {
    setupMeshBoundaryConditional();
    require(boundaryData_ != nullptr, "only tetrahedra have a boundary surface");
    return std::make_shared<MBMesh>(boundaryData_, shape_ == Tet4 ? Tri3 : Tri6);
}

int MBMeshQuery::nearestNode(Vector3_T<Numeric> const& point) const {
    if (!point.isFinite())
        throw std::invalid_argument("MBMeshQuery: the point is not finite");
    if (!nodeTree_)
        nodeTree_ = std::make_shared<NodeTree>(meshData_->nodePositions());
    require(!nodeTree_->empty(), "the mesh has no nodes");
    return static_cast<int>(nodeTree_->nearest(point));
}

int MBMeshQuery::nearestBoundaryNode(Vector3_T<Numeric> const& point) const {
    setupMeshBoundaryConditional();
    require(boundaryData_ != nullptr, "only tetrahedra have a boundary surface");
    require(!boundaryToMeshNode_.empty(), "the mesh has no nodes");
    if (!boundaryTree_)
        boundaryTree_ = std::make_shared<NodeTree>(boundaryData_->nodePositions());
    // The tree answers with a number of the boundary surface, which the table turns into one of
    // the mesh.
    return static_cast<int>(boundaryToMeshNode_[boundaryTree_->nearest(point)]);
}

void MBMeshQuery::setupMeshBoundaryConditional() const {
    // For triangles `boundaryData_` stays null, which is what the callers test. It is assigned
    // last, so after an exception the next call starts over.
    if (boundaryData_ || detail::isTriangle(shape_))
        return;
    meshkit::dense2D<unsigned> triangles = boundaryTriangles();
    meshkit::dense2D<double> positions = meshData_->nodePositions(); // Replaced, not written into.
    meshkit::dense1D<unsigned> boundaryNumbers;
    requireWellFormed(meshkit::tools::simplify(positions, triangles, boundaryNumbers, 0));

    // Inverts the renumbering: boundary numbers 0, `no_index`, 1 give the table 0, 2, 0. It is as
    // long as the mesh has nodes, and entries past the last boundary node remain 0.
    boundaryToMeshNode_.assign(boundaryNumbers.size(), 0);
    for (unsigned node = 0; node < boundaryNumbers.size(); ++node)
        if (boundaryNumbers[node] != meshkit::no_index)
            boundaryToMeshNode_[boundaryNumbers[node]] = node;
    boundaryData_ = std::make_shared<MeshDataWrapper const>(positions, triangles);
}

meshkit::dense2D<unsigned> MBMeshQuery::boundaryTriangles() const {
    ElementAccessor const elements(meshData_, shape_);
    meshkit::dense2D<unsigned> triangles(shape_ == Tet4 ? 3 : 6, boundaryFaces_.size());
    for (std::size_t i = 0; i < triangles.cols(); ++i) {
        auto const [element, face] = boundaryFaces_[i];
        // The rows are filled in the kit's order, since an `ElementAccessor` will read them. Row 3
        // takes the triangle's local node 4, the middle of edge 1-2; the table of tetrahedron
        // faces turns that into a local node of the element. Rows 0 to 2 are the corners, which is
        // all that a `Tet4` needs.
        for (std::size_t row = 0; row < triangles.rows(); ++row)
            triangles(row, i) =
                elements.elementNode(element, detail::tetFaceNodes.at(face)[triangleNodeInRow[row]]);
    }
    return triangles;
}

} // namespace qarn2::geom
