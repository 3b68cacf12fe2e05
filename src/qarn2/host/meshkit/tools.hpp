#pragma once

#include <qarn2/host/meshkit/dense.hpp>
#include <qarn2/host/meshkit/run_control.hpp>

/// Operations on whole meshes, all in time proportional to the mesh's size.
///
/// Each returns `tool_done`, or `tool_failed` with its arguments unchanged when an array is malformed, a
/// node number out of range or the caller's interrupt handler says to stop. Results are installed as new
/// arrays, so others that share the old storage keep their values. `std::bad_alloc` passes through.
namespace meshkit {

inline constexpr int tool_done = 1;
inline constexpr int tool_failed = -1;

/// Side i of an element, an edge of a triangle or a face of a tetrahedron, lies opposite corner i.
/// Tetrahedra are positive: det(p1 - p0, p2 - p0, p3 - p0) > 0. The operations read only the corner rows.
enum element_type : int {
    triangle3 = 6,
    tetrahedron4 = 12,
};

namespace tools {

/// Makes one node of those that the elements use and that coincide or are closer than the tolerance.
///
/// A node gives way to the lowest-numbered remaining one near it, so none moves by more than the tolerance.
/// `indices[i]` is the node that now stands for node i. Unlike the other operations this one writes into the
/// elements' storage, so it can be given a view, but only once nothing can stop it. Elements keep their
/// number and order: one that collapses stays, with a node repeated. Fails for a coordinate that is not
/// finite. `mode` must be 0.
///
/// This and `simplify` poll the interrupt handler, where one is given, and fail when it says to stop.
int merge(dense2D<double> const& positions, dense2D<unsigned> elements, dense1D<unsigned>& indices,
          double tolerance, int mode, interrupt_handler interrupt = nullptr);

/// Drops the nodes that no element uses and renumbers the rest in order. `indices[i]` is the new number of
/// node i, or `no_index`. `mode` must be 0.
int simplify(dense2D<double>& positions, dense2D<unsigned>& elements, dense1D<unsigned>& indices, int mode,
             interrupt_handler interrupt = nullptr);

/// `neighbours(i, e)` is the element across side i of element e, or `no_index`.
///
/// A collapsed element, one with a repeated node, has no neighbours and no boundary, and those round it meet
/// directly. A side of more than two elements fails, unless branches are accepted: then it bounds each of
/// them.
int get_neighbors(dense2D<unsigned> const& elements, element_type type, bool accept_branches,
                  dense2D<unsigned>& neighbours);

/// The corners of each side without a neighbour, ordered by element and then by side. Edges run the way of
/// their triangle and faces face outward.
int get_mesh_boundaries(dense2D<unsigned> const& elements, dense2D<unsigned> const& neighbours,
                        element_type type, dense2D<unsigned>& boundary);

/// Column i of the boundary is side `codes[i] % divisor` of element `codes[i] / divisor`.
int get_mesh_bounding_elements(dense2D<unsigned> const& elements, dense2D<unsigned> const& neighbours,
                               element_type type, dense1D<unsigned>& codes, unsigned& divisor);

/// Each element's inradius over its longest edge, scaled to 1 for the regular element; 0 for a flat one.
/// By the kit's convention a positive tetrahedron has a negative value, and an inverted one a positive value.
int shape_qualities(dense2D<double> const& positions, dense2D<unsigned> const& elements, element_type type,
                    dense1D<double>& qualities);

} // namespace tools

namespace tools2d {

/// Turns 3-node triangles into 6-node ones, in the same order. Rows 3, 4 and 5 lie on the edges 1-2, 2-0 and
/// 0-1. The new nodes follow the old ones, each in the middle of its edge and shared by the triangles there.
/// Only one node on each edge and none inside a face is supported.
int convert_T3(dense2D<double>& positions, dense2D<unsigned>& triangles, unsigned edge_nodes,
               unsigned face_nodes);

/// A normal of the given length at each node, on the side from which its triangles run counter-clockwise;
/// zero at a node that is no triangle's corner. Each triangle counts by its angle at the node, which does not
/// depend on how a face is divided, or else by its area.
int normals(dense2D<double> const& positions, dense2D<unsigned> const& triangles, double length,
            bool weigh_by_angle, dense2D<double>& result);

} // namespace tools2d

namespace tools3d {

/// Turns 4-node tetrahedra into 10-node ones, as `convert_T3` does triangles. Rows 4 to 9 lie on the edges
/// 1-2, 2-0, 0-1, 0-3, 1-3 and 2-3. Only one node on each edge and none inside a face or an element is
/// supported, and there must be no faces or edges that are quadratic already.
int convert_TH4(dense2D<double>& positions, dense2D<unsigned>& tetrahedra, unsigned edge_nodes,
                unsigned face_nodes, unsigned inner_nodes, dense2D<unsigned> const& quadratic_faces,
                dense2D<unsigned> const& quadratic_edges);

} // namespace tools3d
} // namespace meshkit
