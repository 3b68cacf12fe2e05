/*
 * Computes size, shape and mass measures of triangle and tetrahedron meshes from their corner
 * nodes. Both mesh functions make one pass over the elements, in which they feed signed tetrahedra
 * to a common sum for volume and centroid and update the extremes and means of angles, edges and
 * quality. A surface is turned into tetrahedra by joining each triangle to one fixed mesh point.
 * Node indices are not checked here, so they must be in range.
 */
#include <Eigen/Geometry>
#include <support/meshMeasures.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qarn2::test {
namespace {

using Positions = meshkit::dense2D<double>;
using Elements = meshkit::dense2D<unsigned>;
using Point = Eigen::Vector3d;

template <std::size_t Count>
std::array<Point, Count> corners(Positions const& positions, Elements const& elements, std::size_t element) {
    std::array<Point, Count> points;
    // Reads the first `Count` rows only. The point is copied from three consecutive doubles, so a
    // node's coordinates must be contiguous.
    for (std::size_t i = 0; i < Count; ++i)
        points[i] = Point(&positions(0, elements(i, element)));
    return points;
}

double degreesBetween(Point const& u, Point const& v) {
    // Stays accurate near 0 and 180 degrees, where an arccosine loses digits, and needs no unit
    // vectors.
    return std::atan2(u.cross(v).norm(), u.dot(v)) * 180 / M_PI;
}

// Positive if `d` lies on the side to which the normal of `a`, `b`, `c` points. The origin and the
// unit points on x, y and z, in this order, give 1/6.
double signedVolume(Point const& a, Point const& b, Point const& c, Point const& d) {
    return (b - a).cross(c - a).dot(d - a) / 6;
}

/// Sums tetrahedra about a point of the mesh, which keeps the digits of one far from the origin.
class VolumeSum {
public:
    explicit VolumeSum(Point const& reference) : reference_(reference) {}

    void add(Point const& a, Point const& b, Point const& c, Point const& d) {
        double const volume = signedVolume(a, b, c, d);
        volume_ += volume;
        // Weights the offset of each tetrahedron's centroid by its signed volume, so parts outside
        // the body cancel in the moment as they do in the volume.
        moment_ += volume * ((a + b + c + d) / 4 - reference_);
    }

    double volume() const { return volume_; }

    std::array<double, 3> centroid() const {
        // Volume and moment change sign together, so a surface that faces inward has the same
        // centroid. A total of zero leaves no finite one.
        Point const centre = reference_ + moment_ / volume_;
        return {centre.x(), centre.y(), centre.z()};
    }

private:
    Point reference_;
    Point moment_ = Point::Zero();
    double volume_ = 0;
};

} // namespace

SurfaceMeasures measureSurface(Positions const& positions, Elements const& triangles) {
    SurfaceMeasures result;
    if (triangles.empty())
        return result;
    // Triangles that contain this node add nothing. The volume is that of the body only if the
    // surface is closed, and positive if it faces outward.
    Point const apex = corners<3>(positions, triangles, 0)[0];
    VolumeSum sum(apex);
    std::vector<double> edges;
    for (std::size_t t = 0; t < triangles.cols(); ++t) {
        auto const p = corners<3>(positions, triangles, t);
        sum.add(apex, p[0], p[1], p[2]);
        result.area += triangleArea(positions, triangles, t);
        double smallest = 180, perimeter = 0, longest = 0;
        for (int i = 0; i < 3; ++i) {
            smallest = std::min(smallest, degreesBetween(p[(i + 1) % 3] - p[i], p[(i + 2) % 3] - p[i]));
            // An edge shared by two triangles is entered twice, so it also counts twice in the
            // median.
            edges.push_back((p[(i + 1) % 3] - p[i]).norm());
            perimeter += edges.back();
            longest = std::max(longest, edges.back());
        }
        double const inradius = 2 * triangleArea(positions, triangles, t) / perimeter;
        // An equilateral triangle scores 1 and a sliver nearly 0. Sides 3, 4 and 5 have inradius 2
        // * 6 / 12 = 1 and score about 0.69.
        result.worstQuality = std::min(result.worstQuality, 2 * std::sqrt(3.0) * inradius / longest);
        result.smallestAngle = std::min(result.smallestAngle, smallest);
        result.meanSmallestAngle += smallest / triangles.cols();
    }
    std::sort(edges.begin(), edges.end());
    result.shortestEdge = edges.front();
    // The upper of the two middle entries if their number is even: of 12 it takes the seventh.
    result.medianEdge = edges[edges.size() / 2];
    result.longestEdge = edges.back();
    result.volume = sum.volume();
    result.centroid = sum.centroid();
    return result;
}

TetMeshMeasures measureTetMesh(Positions const& positions, Elements const& tetrahedra) {
    TetMeshMeasures result;
    if (tetrahedra.empty())
        return result;
    VolumeSum sum(corners<4>(positions, tetrahedra, 0)[0]);
    for (std::size_t t = 0; t < tetrahedra.cols(); ++t) {
        auto const p = corners<4>(positions, tetrahedra, t);
        sum.add(p[0], p[1], p[2], p[3]);
        auto const normal = [&](int a, int b, int c) -> Point { return (p[b] - p[a]).cross(p[c] - p[a]); };
        // Normal i belongs to the face opposite corner i. For a positive tetrahedron all four
        // point outward, which the dihedral angles below rely on.
        std::array const normals{normal(1, 2, 3), normal(0, 3, 2), normal(0, 1, 3), normal(0, 2, 1)};
        double area = 0, longest = 0;
        for (int i = 0; i < 4; ++i) {
            area += normals[i].norm() / 2;
            for (int j = 0; j < i; ++j) {
                // Negating one of two outward normals gives the angle inside the body. It lies at
                // the edge between the other two corners, not at the one from `i` to `j` measured
                // next.
                double const dihedral = degreesBetween(normals[i], -normals[j]);
                double const edge = (p[i] - p[j]).norm();
                result.smallestDihedral = std::min(result.smallestDihedral, dihedral);
                result.largestDihedral = std::max(result.largestDihedral, dihedral);
                // The two loops meet six pairs per tetrahedron. An edge shared by several
                // tetrahedra counts once for each of them.
                result.meanEdge += edge / (6.0 * tetrahedra.cols());
                longest = std::max(longest, edge);
            }
        }
        // The inradius is three times the volume over the surface area. With the factor below, a
        // regular tetrahedron scores 1: for edge 1 the inradius is about 0.204, and 4.899 * 0.204
        // is about 1.
        double const inradius = 3 * std::abs(signedVolume(p[0], p[1], p[2], p[3])) / area;
        double const quality = 2 * std::sqrt(6.0) * inradius / longest;
        result.worstQuality = std::min(result.worstQuality, quality);
        result.meanQuality += quality / tetrahedra.cols();
        result.longestEdge = std::max(result.longestEdge, longest);
    }
    result.volume = sum.volume();
    result.centroid = sum.centroid();
    return result;
}

double triangleArea(Positions const& positions, Elements const& triangles, std::size_t triangle) {
    auto const p = corners<3>(positions, triangles, triangle);
    return (p[1] - p[0]).cross(p[2] - p[0]).norm() / 2;
}

double tetVolume(Positions const& positions, Elements const& tetrahedra, std::size_t tetrahedron) {
    auto const p = corners<4>(positions, tetrahedra, tetrahedron);
    return signedVolume(p[0], p[1], p[2], p[3]);
}

} // namespace qarn2::test
