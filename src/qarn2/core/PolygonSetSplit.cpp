#include <qarn2/core/PolygonSet.hpp>
#include <qarn2/core/triangulateOutline.hpp>

namespace qarn2::geom {
namespace {

using Vector = Vector3_T<Numeric>;
using Points = std::array<Vector, 3>;

/// How far, as a fraction of their edges, the corners of a cut triangle keep back from the cut, so that each
/// falls clearly on one side.
constexpr double clearance = 1e-6;

/// The fraction of a triangle that is too little to cut off, or to keep.
constexpr double negligibleArea = 0.01;

/// How far, as a fraction of its coordinates, a point must lie beyond a bisector to be worth a cut. It is
/// some thousands of roundings, so that the smallest parts of the last cut still have normals.
constexpr double negligibleDistance = 1e-12;

double triangleArea(Points const& p) {
    return 0.5 * (p[1] - p[0]).cross(p[2] - p[0]).norm();
}

/// Deals vertices and faces out to the pieces.
class Splitter {
public:
    /// A vertex of one of the pieces.
    struct Corner {
        std::size_t owner;
        std::size_t index;
    };
    using Triangle = std::array<Corner, 3>;

    Splitter(std::vector<Vector> const& centers, std::size_t maxDepth)
        : centers_(centers), maxDepth_(maxDepth), pieces_(centers.size()) {}

    Corner addVertex(Vector const& point) { return addVertex(point, nearestCenter(point)); }

    /// Adds the face if all its corners are in one piece, and says whether they are.
    template <class Corners>
    bool addIfInOnePiece(Corners const& corners) {
        PolygonSet::Face face;
        for (Corner const& corner : corners) {
            if (corner.owner != corners[0].owner)
                return false;
            face.push_back(corner.index);
        }
        pieces_[corners[0].owner].addFace(face);
        return true;
    }

    void addTriangle(Triangle const& triangle, std::size_t depth) {
        if (!addIfInOnePiece(triangle))
            splitFace(triangle, depth);
    }

    std::vector<PolygonSet> centredPieces() && {
        for (std::size_t i = 0; i < pieces_.size(); ++i)
            for (std::size_t k = 0; k < pieces_[i].numVertices(); ++k)
                pieces_[i].replaceVertex(k, pieces_[i].vertex(k) - centers_[i]);
        return std::move(pieces_);
    }

private:
    Corner addVertex(Vector const& point, std::size_t owner) {
        pieces_.at(owner).addVertex(point);
        return {owner, pieces_[owner].numVertices() - 1};
    }

    /// Of equally near centres, the first.
    std::size_t nearestCenter(Vector const& point) const {
        std::size_t nearest = 0;
        double least = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < centers_.size(); ++i)
            if (double const distance = (point - centers_[i]).norm(); distance < least) {
                nearest = i;
                least = distance;
            }
        return nearest;
    }

    Vector position(Corner const& corner) const { return pieces_[corner.owner].vertex(corner.index); }

    /// Where the edge crosses the bisector of its ends' centres; its middle if it does not.
    double crossingParameter(Corner const& from, Corner const& to) const {
        if (from.owner == to.owner)
            return 0.5;
        Vector const middle = (centers_[from.owner] + centers_[to.owner]) / 2.0;
        Vector const across = (centers_[to.owner] - centers_[from.owner]).unit();
        double const t = across.dot(middle - position(from)) / across.dot(position(to) - position(from));
        return t < -clearance || t > 1 + clearance ? 0.5 : std::clamp(t, 0.0, 1.0);
    }

    /// Whether the piece has as good a claim to the corner as its owner has, but for rounding.
    bool nearlyOwns(std::size_t piece, Corner const& corner) const {
        Vector const point = position(corner);
        Vector const middle = (centers_[piece] + centers_[corner.owner]) / 2.0;
        Vector const across = (centers_[corner.owner] - centers_[piece]).unit();
        return across.dot(point - middle) <= negligibleDistance * (point.norm() + middle.norm());
    }

    void splitFace(Triangle const& triangle, std::size_t depth) {
        Points corners, crossings, before, after;
        for (int i = 0; i < 3; ++i) {
            corners[i] = position(triangle[i]);
            Vector const edge = position(triangle[(i + 1) % 3]) - corners[i];
            double const t = crossingParameter(triangle[i], triangle[(i + 1) % 3]);
            crossings[i] = corners[i] + edge * t;
            before[i] = corners[i] + edge * (t - clearance);
            after[i] = corners[i] + edge * (t + clearance);
        }

        double const area = triangleArea(corners);
        double const middleShare = triangleArea(crossings) / area;
        bool const worthCutting =
            middleShare >= negligibleArea && std::abs(middleShare - 1) >= negligibleArea;
        // Without this test, cutting would never end where three pieces meet, or on a face in a bisector.
        std::size_t const nearest = nearestCenter((corners[0] + corners[1] + corners[2]) / 3.0);
        bool const nearlyInOnePiece =
            std::all_of(triangle.begin(), triangle.end(),
                        [&](Corner const& corner) { return nearlyOwns(nearest, corner); });
        if (!worthCutting || nearlyInOnePiece || depth > maxDepth_) {
            addWhole(triangle, nearest);
            return;
        }

        addTriangle({addVertex(crossings[0]), addVertex(crossings[1]), addVertex(crossings[2])}, depth + 1);
        for (int i = 0; i < 3; ++i) {
            Points const tip{corners[i], before[i], after[(i + 2) % 3]};
            Triangle const tipTriangle{triangle[i], addVertex(tip[1]), addVertex(tip[2])};
            if (triangleArea(tip) / area > negligibleArea)
                addTriangle(tipTriangle, depth + 1);
        }
    }

    void addWhole(Triangle const& triangle, std::size_t owner) {
        PolygonSet::Face face;
        for (Corner const& corner : triangle)
            face.push_back(corner.owner == owner ? corner.index : addVertex(position(corner), owner).index);
        pieces_[owner].addFace(face);
    }

    std::vector<Vector> const& centers_;
    std::size_t maxDepth_;
    std::vector<PolygonSet> pieces_;
};

} // namespace

std::vector<PolygonSet> PolygonSet::split(std::vector<Vector> const& centers, std::size_t maxDepth) const {
    requireFaceNormals();
    Splitter splitter(centers, maxDepth);
    std::vector<Splitter::Corner> placed;
    for (Vector const& vertex : vertices_)
        placed.push_back(splitter.addVertex(vertex));

    for (std::size_t i = 0; i < faces_.size(); ++i) {
        sanityCheckFace(faces_[i]);
        std::vector<Splitter::Corner> corners;
        for (std::size_t const index : faces_[i])
            corners.push_back(placed[index]);
        if (splitter.addIfInOnePiece(corners))
            continue;
        std::vector<Face> const triangles =
            corners.size() == 3 ? std::vector<Face>{faces_[i]} : detail::triangulateFace(*this, i);
        if (triangles.empty())
            throw UndefinedNormal(); // as a triangle without area does, rather than lose the face
        for (Face const& t : triangles)
            splitter.addTriangle({placed[t[0]], placed[t[1]], placed[t[2]]}, 0);
    }
    return std::move(splitter).centredPieces();
}

} // namespace qarn2::geom
