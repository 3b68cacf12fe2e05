/*
 * Runs the B-rep mesher on a request and checks the record it returns against the B-rep. List
 * lengths and number ranges are tested first, and only a record that passes them reaches the
 * checker, which uses its numbers as indices. The checker's steps run in a fixed order, because
 * earlier ones fill state that later ones read. A step returns an empty string if it finds
 * nothing, and otherwise words for the first fault it meets. Element lists count nodes from 0,
 * whereas the lists for tracked faces and hard points count from 1.
 */
#include <support/BrepFacets.hpp>
#include <support/meshChecks.hpp>
#include <support/meshMeasures.hpp>
#include <support/meshResults.hpp>

#include <numeric>
#include <unordered_map>

namespace qarn2::test {
namespace {

using Point = BrepFacets::Point;

/// The corners at the ends of each edge, in the order of the mid-edge nodes. A triangle has the first three.
constexpr unsigned edgeCorners[6][2] = {{1, 2}, {2, 0}, {0, 1}, {0, 3}, {1, 3}, {2, 3}};

Point pointAt(std::vector<double> const& xyz, std::size_t i) {
    return {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
}

// A tolerance of 0 compares counts exactly. A NaN fails the comparison and so is reported.
std::string mismatch(std::string const& what, double actual, double expected, double tolerance) {
    if (std::abs(actual - expected) <= tolerance)
        return {};
    return what + " is " + std::to_string(actual) + " and not " + std::to_string(expected);
}

// The numbers are doubles, so they must also be whole: from 1 with a count of 8, 1 and 8 pass but
// 0, 9, 2.5 and NaN do not. An empty list passes.
bool areNodeNumbers(std::vector<double> const& numbers, int first, int count) {
    return std::all_of(numbers.begin(), numbers.end(),
                       [&](double n) { return n >= first && n < first + count && n == std::floor(n); });
}

std::string layoutFault(MeshRequest const& request, BrepMeshResult const& result) {
    // Corners and one node for each edge: 4 + 6 = 10 for a quadratic tetrahedron, 3 + 3 = 6 for a
    // triangle.
    std::size_t const perElement = request.volumeMesh ? (request.linear ? 4 : 10) : (request.linear ? 3 : 6);
    std::size_t const numNodes = result.numNodes, numElements = result.numElements;
    // The element count must be positive because `elementsOf` divides by it. The last condition is
    // a fault both when requested graphics are absent and when graphics come unrequested.
    if (result.numElements <= 0 || result.nodes.size() != 3 * numNodes ||
        result.elements.size() != perElement * numElements || result.elementQuality.size() != numElements ||
        result.trackedFaceNodes.size() != request.trackedFaces.size() ||
        3 * result.hardPointNodes.size() != request.hardPoints.size() ||
        result.graphicsNormals.size() != result.graphicsNodes.size() ||
        result.graphicsNodes.empty() == request.graphics)
        return "a list has the wrong length";
    if (!std::all_of(result.nodes.begin(), result.nodes.end(), [](double x) { return std::isfinite(x); }))
        return "a node is not finite";
    if (!areNodeNumbers(result.elements, 0, result.numNodes) ||
        !areNodeNumbers(result.hardPointNodes, 1, result.numNodes))
        return "a node number is out of range";
    // `greater_equal` finds equal neighbours as well as falling ones, so the numbers must rise
    // strictly: 3, 5, 5 is refused.
    for (auto const& nodes : result.trackedFaceNodes)
        if (!areNodeNumbers(nodes, 1, result.numNodes) ||
            std::adjacent_find(nodes.begin(), nodes.end(), std::greater_equal<>()) != nodes.end())
            return "tracked nodes are out of range or out of order";
    return {};
}

/// Checks a record whose layout is sound. Each check relies on those before it.
class ResultChecker {
public:
    // Members are initialised in the order of their declaration, so `elements_` must stay declared
    // before `triangles_`, which is built from it.
    ResultChecker(geom::BRep const& brep, MeshRequest const& request, BrepMeshResult const& result,
                  double tolerance)
        : brep_(brep), facets_(brep), request_(request), result_(result), tolerance_(tolerance),
          positions_(positionsOf(result)), elements_(elementsOf(result)),
          triangles_(request.volumeMesh ? boundaryOf(elements_) : elements_) {}

    std::string firstFault() {
        // `nodeFault` fills `midNodes_`, which `nodesOf` needs from `placeFault` on; `placeFault`
        // fills `onSurface_` for the hard points and the graphics. Stopping at the first fault
        // keeps later checks from reading half-filled state.
        for (auto const check :
             {&ResultChecker::elementFault, &ResultChecker::nodeFault, &ResultChecker::placeFault,
              &ResultChecker::volumeFault, &ResultChecker::qualityFault, &ResultChecker::trackingFault,
              &ResultChecker::hardPointFault, &ResultChecker::graphicsFault})
            if (std::string fault = (this->*check)(); !fault.empty())
                return fault;
        return {};
    }

private:
    Point node(std::size_t number) const { return pointAt(result_.nodes, number); }

    // The smaller number takes the upper 32 bits, so both directions of an edge share one key: (7,
    // 2) and (2, 7) both give 2 * 2^32 + 7.
    static std::uint64_t edgeKey(unsigned a, unsigned b) {
        return std::uint64_t{std::min(a, b)} << 32 | std::max(a, b);
    }

    /// The corners of a triangle on the surface, and then any mid-edge nodes.
    std::vector<unsigned> nodesOf(std::size_t t) const {
        std::vector<unsigned> nodes{triangles_(0, t), triangles_(1, t), triangles_(2, t)};
        // The edges run 0-1, 1-2, 2-0. `at` throws for an edge that `nodeFault` has not recorded.
        for (unsigned k = 0; k < 3 && !request_.linear; ++k)
            nodes.push_back(midNodes_.at(edgeKey(nodes[k], nodes[(k + 1) % 3])));
        return nodes;
    }

    // Its length is the triangle's area and its direction the side that the triangle faces, by the
    // order of the corners.
    Point vectorAreaOf(std::size_t t) const {
        Point const first = node(triangles_(0, t));
        return 0.5 * (node(triangles_(1, t)) - first).cross(node(triangles_(2, t)) - first);
    }

    std::string elementFault() {
        if (request_.volumeMesh)
            return tetMeshFault(positions_, elements_);
        return (facets_.isClosed() ? closedSurfaceFault : surfaceFault)(positions_, elements_);
    }

    /// Every node is a corner, or else the one node in the middle of one edge.
    std::string nodeFault() {
        std::size_t const corners = request_.volumeMesh ? 4 : 3;
        std::vector<bool> isCorner(positions_.cols());
        for (std::size_t e = 0; e < elements_.cols(); ++e) {
            for (std::size_t row = 0; row < corners; ++row)
                isCorner[elements_(row, e)] = true;
            // A linear mesh has no rows past the corners. In a quadratic tetrahedron row 7 belongs
            // to entry 7 - 4 = 3, the edge from corner 0 to corner 3.
            for (std::size_t row = corners; row < elements_.rows(); ++row) {
                auto const& ends = edgeCorners[row - corners];
                unsigned const a = elements_(ends[0], e), b = elements_(ends[1], e), mid = elements_(row, e);
                // The first element to meet an edge records its node. `try_emplace` leaves that
                // entry alone for later elements, which must name the same node.
                if (midNodes_.try_emplace(edgeKey(a, b), mid).first->second != mid)
                    return "an edge of element " + std::to_string(e) + " has two mid-edge nodes";
                // Both sides are squares, so twice the node's offset may reach 1e-14 of the length
                // of a + b, which leaves room for rounding.
                if ((node(a) + node(b) - 2.0 * node(mid)).norm2() > 1e-28 * (node(a) + node(b)).norm2())
                    return "node " + std::to_string(mid) + " is not in the middle of its edge";
            }
        }
        // One quadratic tetrahedron accounts for 4 + 6 = 10 nodes. A node that no element uses
        // makes the record's count too large, and one that serves two edges makes it too small.
        double const used = std::count(isCorner.begin(), isCorner.end(), true) + midNodes_.size();
        return mismatch("the number of nodes", result_.numNodes, used, 0);
    }

    std::string placeFault() {
        onSurface_.resize(positions_.cols());
        Point vectorArea;
        double area = 0;
        for (std::size_t t = 0; t < triangles_.cols(); ++t) {
            auto const nodes = nodesOf(t);
            for (std::size_t k = 0; k < nodes.size(); ++k) {
                // Only corners are tested, since the middle of a straight edge can leave a curved
                // face though both ends are on it. The mark saves testing a corner again for each
                // triangle around it.
                if (k < 3 && !onSurface_[nodes[k]] &&
                    !facets_.passWithin(facets_.mergeDistance(), node(nodes[k])))
                    return "node " + std::to_string(nodes[k]) + " is not on the B-rep";
                onSurface_[nodes[k]] = true;
            }
            vectorArea += vectorAreaOf(t);
            area += vectorAreaOf(t).norm();
        }
        // Over a closed surface both sums vanish whichever way it faces, so this tells the facing
        // of open surfaces only; for closed ones the signed volume in `volumeFault` does.
        if ((vectorArea - facets_.vectorArea()).norm() > tolerance_ * area)
            return "the mesh does not face as the B-rep does";
        return mismatch("the area", area, facets_.area(), tolerance_ * facets_.area());
    }

    std::string volumeFault() {
        if (!facets_.isClosed())
            return request_.volumeMesh ? "an open surface was filled" : "";
        auto const solid = brep_.volumeDistribution(0);
        double const volume = solid.measure().evaluate();
        SurfaceMeasures const mesh = measureSurface(positions_, triangles_);
        Point const offset = Point(mesh.centroid[0], mesh.centroid[1], mesh.centroid[2]) -
                             Point(solid.firstMoments(), {}) / volume;
        // Measured against the diagonal, because the centroid's own coordinates may be zero.
        if (offset.norm() > tolerance_ * facets_.diagonal())
            return "the centroid is not the B-rep's";
        // A B-rep that is inside out is filled all the same.
        return mismatch("the volume", mesh.volume, request_.volumeMesh ? std::abs(volume) : volume,
                        tolerance_ * std::abs(volume));
    }

    std::string qualityFault() {
        auto const& qualities = result_.elementQuality;
        // A NaN fails here too, as neither comparison holds for it.
        if (!std::all_of(qualities.begin(), qualities.end(), [](double q) { return q > 0 && q <= 1; }))
            return "a quality is out of range";
        if (!request_.volumeMesh)
            return {};
        return mismatch("the mean quality",
                        std::accumulate(qualities.begin(), qualities.end(), 0.0) / qualities.size(),
                        measureTetMesh(positions_, elements_).meanQuality, 1e-6);
    }

    std::string trackingFault() {
        for (std::size_t k = 0; k < request_.trackedFaces.size(); ++k)
            if (auto fault = faceFault(request_.trackedFaces[k], result_.trackedFaceNodes[k]); !fault.empty())
                return "on face " + std::to_string(request_.trackedFaces[k]) + ", " + fault;
        return {};
    }

    /// The listed nodes must be those of the triangles that lie on the face, and those must cover it.
    std::string faceFault(std::size_t face, std::vector<double> const& numbers) const {
        std::vector<bool> isListed(positions_.cols()), isMet(positions_.cols());
        for (double const number : numbers)
            isListed[static_cast<std::size_t>(number) - 1] = true;
        double area = 0;
        for (std::size_t t = 0; t < triangles_.cols(); ++t) {
            auto const nodes = nodesOf(t);
            // The face's triangles are recovered from the node list alone, so mid-edge nodes must
            // be listed as well as corners.
            if (!std::all_of(nodes.begin(), nodes.end(), [&](unsigned n) { return isListed[n]; }))
                continue;
            for (std::size_t k = 0; k < nodes.size(); ++k) {
                if (k < 3 && !isMet[nodes[k]] &&
                    !facets_.passWithin(facets_.mergeDistance(), node(nodes[k]), face))
                    return "node " + std::to_string(nodes[k]) + " is listed but lies elsewhere";
                isMet[nodes[k]] = true;
            }
            if (!belongsElsewhere(t, face))
                area += vectorAreaOf(t).norm();
        }
        // Only listed nodes are ever met, so a difference means a listed node without a fully
        // listed triangle. A node missing from the list shows instead as lost area, since the
        // triangles around it are skipped.
        if (isMet != isListed)
            return "a listed node is on none of its triangles";
        return mismatch("the area", area, facets_.area(face), tolerance_ * facets_.area(face));
    }

    /// A triangle in a corner of a neighbouring face can have all its corners on this face's outline.
    bool belongsElsewhere(std::size_t t, std::size_t face) const {
        // The corners cannot decide, so the centre does. If it is off this face but on the B-rep,
        // the triangle is a neighbour's. If it is off both, the face is curved and the flat
        // triangle cuts beneath or above it, so the triangle still counts here.
        Point const centre = (node(triangles_(0, t)) + node(triangles_(1, t)) + node(triangles_(2, t))) / 3.0;
        return !facets_.passWithin(facets_.mergeDistance(), centre, face) &&
               facets_.passWithin(facets_.mergeDistance(), centre);
    }

    std::string hardPointFault() {
        for (std::size_t i = 0; i < result_.hardPointNodes.size(); ++i) {
            Point const point = pointAt(request_.hardPoints, i);
            auto const found = static_cast<std::size_t>(result_.hardPointNodes[i]) - 1;
            // Mid-edge nodes on the surface compete as well. The comparison is strict, so any of
            // several equally near nodes is accepted.
            for (std::size_t other = 0; other < onSurface_.size(); ++other)
                if (!onSurface_[found] ||
                    (onSurface_[other] && (node(other) - point).norm2() < (node(found) - point).norm2()))
                    return "hard point " + std::to_string(i) + " has not the nearest node on the surface";
        }
        return {};
    }

    std::string graphicsFault() {
        if (!request_.graphics)
            return {};
        std::vector<Point> normals(positions_.cols());
        std::size_t drawn = 0;
        for (std::size_t n = 0; n < onSurface_.size(); ++n) {
            if (!onSurface_[n])
                continue;
            // The graphics list holds the surface nodes by rising number: if those are 0, 2 and 5,
            // node 5 is compared with entry 2. The coordinates must be equal, not merely close.
            if (3 * drawn == result_.graphicsNodes.size() || pointAt(result_.graphicsNodes, drawn) != node(n))
                return "the graphics nodes are not those on the surface";
            normals[n] = pointAt(result_.graphicsNormals, drawn++);
            // Negated so that a NaN length is a fault; the test of the dot product below does the
            // same.
            if (!(std::abs(normals[n].norm() - 1) < 1e-12))
                return "the normal at node " + std::to_string(n) + " has not unit length";
        }
        for (std::size_t t = 0; t < triangles_.cols(); ++t) {
            // The sum over the nodes is tested, not each normal, because on a sharp edge a single
            // shared normal may lean far from one of its triangles.
            Point sum;
            for (unsigned const n : nodesOf(t))
                sum += normals[n];
            if (!(sum.dot(vectorAreaOf(t)) > 0))
                return "the normals of triangle " + std::to_string(t) + " point inward";
        }
        // Finds entries left over after the last surface node; too few are found in the loop
        // above.
        return mismatch("the number of graphics nodes", result_.graphicsNodes.size() / 3, drawn, 0);
    }

    geom::BRep const& brep_;
    BrepFacets const facets_;
    MeshRequest const& request_;
    BrepMeshResult const& result_;
    double const tolerance_;
    meshkit::dense2D<double> const positions_;
    meshkit::dense2D<unsigned> const elements_;
    meshkit::dense2D<unsigned> const triangles_; ///< The mesh's surface.
    // Mid-edge nodes by `edgeKey`; stays empty for a linear mesh.
    std::unordered_map<std::uint64_t, unsigned> midNodes_;
    // By node number from 0; empty until `placeFault` sizes it.
    std::vector<bool> onSurface_;
};

} // namespace

bool generateMesh(geom::BRep const& brep, MeshRequest const& request, BrepMeshResult& result) {
    // `param` goes before `hmax` here though it is the request's last field. Neighbouring
    // arguments share types, so a swapped pair would compile unnoticed.
    return generateBrepMesh(brep, request.trackedFaces, request.hardPoints, request.volumeMesh,
                            request.linear, request.graphics, &result, request.param, request.hmax,
                            request.hmin, request.hgrad);
}

meshkit::dense2D<double> positionsOf(BrepMeshResult const& result) {
    return {3, result.nodes};
}

meshkit::dense2D<unsigned> elementsOf(BrepMeshResult const& result) {
    // The rows follow from the lengths: 20 entries for 2 elements give 10 rows. The element count
    // must not be zero.
    return {result.elements.size() / result.numElements,
            std::vector<unsigned>(result.elements.begin(), result.elements.end())};
}

std::string meshResultFault(geom::BRep const& brep, MeshRequest const& request, BrepMeshResult const& result,
                            double shapeTolerance) {
    std::string const fault = layoutFault(request, result);
    return fault.empty() ? ResultChecker(brep, request, result, shapeTolerance).firstFault() : fault;
}

} // namespace qarn2::test
