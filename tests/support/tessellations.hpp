#pragma once

#include <support/surfaces.hpp>

#include <cstdint>
#include <functional>

namespace qarn2::test {

using Point3 = std::array<double, 3>;

/// A cylinder of radius 1 from z = 0 to 1 whose side is knurled: r = 1 - depth max(g(s + t), g(s - t)) with
/// s = periods theta / 2 pi, t = zperiods z and g(x) = 1 - 2 |frac(x) - 1/2|, a field of pyramids on diamond
/// bases. Its side is a grid of `cells` to a period both ways, each cell cut along the valley that crosses
/// it, so that every crease is an edge; its caps are flat rings that grow coarser towards a centre fan.
/// Every node lies on that surface.
Surface knurled(double depth, int periods, int zperiods, int cells = 4);

/// The surface where `field` changes sign inside the box from `low` to `high`, by marching tetrahedra on a
/// grid of `cells`: each cube is cut into six tetrahedra about its diagonal, and each node is found by
/// bisection along its edge to the last bit, so it lies on the surface. Such a tessellation is full of
/// slivers. Normals point to where the field is positive.
Surface marchingTetrahedra(std::function<double(Point3 const&)> const& field, Point3 const& low,
                           Point3 const& high, std::array<int, 3> cells);

/// The torus of radii `major` and `minor` about the z axis as a grid of `around` by `across` quadrilaterals.
Surface torusGrid(double major, double minor, int around, int across);

/// The distance of a point from that torus.
double torusDistance(double major, double minor, Point3 const& p);

/// The unit cube with each face a grid of `cells` by `cells` squares, cut along alternate diagonals or all
/// along the same one.
Surface gridCube(int cells, bool alternate = true);

/// A cylinder of radius 1 and length 1 whose side is a grid of `around` by `along` and whose caps are rings,
/// `around` nodes each, a side's cell apart.
Surface ringedCylinder(int around, int along);

/// The height field z = height(x, y) over [0, width] by [0, depth] sampled at `columns` by `rows` nodes, each
/// square cut along a diagonal; moved by noise along z of this standard deviation, which leaves the
/// border's projection where it is.
Surface sampledField(int columns, int rows, double width, double depth,
                     std::function<double(double, double)> const& height, double deviation = 0,
                     unsigned seed = 1);

/// Each node moved along the mean of its triangles' unit normals by noise of this standard deviation, drawn
/// by the Box-Muller transform from a 64-bit Mersenne twister: another scanner's noise than `roughened`'s.
Surface scanned(Surface surface, double deviation, std::uint64_t seed);

/// The nodes of a surface that these pick moved along z by noise of this standard deviation.
Surface roughenedAlongZ(Surface surface, double deviation, std::function<bool(Point3 const&)> const& pick,
                        unsigned seed = 1);

/// The mean length of the surface's edges.
double meanSpacing(Surface const& surface);

/// The exact distance of a point from a triangle.
double distanceToTriangle(Point3 const& p, Point3 const& a, Point3 const& b, Point3 const& c);

/// Points spread over each triangle of a surface: its nodes, the midpoints of its sides and its centroids.
std::vector<Point3> samplesOf(meshkit::dense2D<double> const& positions,
                              meshkit::dense2D<unsigned> const& triangles);

/// The largest distance of any of the points from the nearest triangle, by brute force.
double farthestFrom(std::vector<Point3> const& points, meshkit::dense2D<double> const& positions,
                    meshkit::dense2D<unsigned> const& triangles);

/// The two-sided Hausdorff distance between two triangulated surfaces, from samples of each, by brute force.
double hausdorff(meshkit::dense2D<double> const& positions, meshkit::dense2D<unsigned> const& triangles,
                 meshkit::dense2D<double> const& otherPositions,
                 meshkit::dense2D<unsigned> const& otherTriangles);

} // namespace qarn2::test
