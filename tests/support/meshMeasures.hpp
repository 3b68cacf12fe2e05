#pragma once

#include <qarn2/host/meshkit/dense.hpp>

#include <array>

/// Measures of meshes in the meshing kit's arrays that share no code with the kit. Angles are in degrees.
/// Only corners are read, so quadratic elements may be given too.
namespace qarn2::test {

struct SurfaceMeasures {
    double area = 0;
    double volume = 0;                ///< enclosed; negative where the triangles face inward
    std::array<double, 3> centroid{}; ///< of the enclosed volume
    double smallestAngle = 180;
    double meanSmallestAngle = 0; ///< the mean of each triangle's smallest angle
    double worstQuality = 1;      ///< quality is inradius over longest edge, 1 for the equilateral triangle
    double shortestEdge = 0;
    double medianEdge = 0;
    double longestEdge = 0;
};

struct TetMeshMeasures {
    double volume = 0;
    std::array<double, 3> centroid{};
    double smallestDihedral = 180;
    double largestDihedral = 0;
    double worstQuality = 1; ///< quality is inradius over longest edge, 1 for the regular tetrahedron
    double meanQuality = 0;
    double meanEdge = 0;
    double longestEdge = 0;
};

SurfaceMeasures measureSurface(meshkit::dense2D<double> const& positions,
                               meshkit::dense2D<unsigned> const& triangles);

TetMeshMeasures measureTetMesh(meshkit::dense2D<double> const& positions,
                               meshkit::dense2D<unsigned> const& tetrahedra);

double triangleArea(meshkit::dense2D<double> const& positions, meshkit::dense2D<unsigned> const& triangles,
                    std::size_t triangle);

/// Negative for an inverted tetrahedron.
double tetVolume(meshkit::dense2D<double> const& positions, meshkit::dense2D<unsigned> const& tetrahedra,
                 std::size_t tetrahedron);

} // namespace qarn2::test
