#pragma once

#include <qarn2/host/meshkit/dense.hpp>

#include <support/planarLoops.hpp>

#include <array>
#include <string>
#include <vector>

namespace qarn2::test {

/// A tessellated surface as the meshing kit receives it: coincident nodes merged, normals outward.
struct Surface {
    meshkit::dense2D<double> positions;
    meshkit::dense2D<unsigned> triangles;
    std::vector<unsigned> faces; ///< the face of the solid that each triangle lies on

    /// The length of the diagonal of the box round the nodes.
    double diagonal() const;

    /// The outline of every face, as hard edges. An edge between two faces is listed twice.
    meshkit::dense2D<unsigned> faceOutlines() const;
};

/// The open surface in z = 0 that the loops bound, triangulated on their points alone.
Surface flatRegion(std::vector<PlanarLoop> const& loops);

/// The prism from z = 0 to `length`, its sides made of full-length triangles.
Surface extrude(std::vector<PlanarLoop> const& loops, double length);

/// The solid that loops in (r, z) sweep about the z axis in `turns` of a full turn, at `steps` to the full
/// turn. Points with r = 0 become apexes.
Surface revolve(std::vector<PlanarLoop> const& loops, double turns = 1, int steps = 180);

/// An icosahedron subdivided `level` times, its nodes on the ellipsoid with these radii.
Surface icosphere(int level, std::array<double, 3> radii = {1, 1, 1});

/// A sphere of radius 1 tessellated as a globe: `bands` from pole to pole, each of twice as many steps round.
Surface globe(int bands);

/// The height field z = sin(0.3 x) cos(0.5 y) over a square of 100 by 100, sampled at `side` by `side`
/// nodes, with one in the middle of each square at the mean height of its corners.
Surface heightField(int side);

/// Each node moved along the surface's normal there by a distance drawn from a normal distribution of this
/// standard deviation, as a scanner leaves it. The same seed gives the same surface.
Surface roughened(Surface surface, double deviation, unsigned seed = 1);

/// The surface turned by `angle` about a skew axis, then scaled, then shifted.
Surface moved(Surface surface, double angle, double scale = 1, std::array<double, 3> shift = {});

/// Both surfaces as components of one.
Surface joined(Surface const& first, Surface const& second);

/// The surface with its normals reversed.
Surface insideOut(Surface surface);

/// The names of the eight solids on which mesh quality and speed are measured.
std::vector<std::string> const& standardSolidNames();

Surface standardSolid(std::string const& name);

} // namespace qarn2::test
