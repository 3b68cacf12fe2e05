/*
 * Adds a node in the middle of each edge and appends those nodes as further rows of the elements.
 * Both converters differ only in the arguments they refuse and in the edge table they pass to one
 * routine. It numbers the new nodes in a first pass and places them in a second that visits the
 * edges in the same order.
 */
#include <qarn2/host/meshkit/failure.hpp>
#include <qarn2/host/meshkit/tools.hpp>
#include <qarn2/host/meshkit/tools/sides.hpp>
#include <qarn2/host/meshkit/vec3.hpp>

namespace meshkit {
namespace {

int add_mid_edge_nodes(dense2D<double>& positions, dense2D<unsigned>& elements,
                       detail::side_table const& edges) {
    // The node limit counts every edge as unshared, so the numbering below can neither wrap round
    // nor reach `no_index`.
    if (!detail::valid_positions(positions) ||
        !detail::valid_elements(elements, edges.corners, positions.cols()) || !fits(elements, edges) ||
        positions.cols() + elements.cols() * edges.sides.size() >= no_index)
        return tool_failed;

    auto middles = first_equal_sides(elements, edges);
    auto node_count = static_cast<unsigned>(positions.cols());
    // Places turn into node numbers within the one array, which works because the first place of
    // an edge is converted before the later ones look it up. For triangles (0,1,2) and (2,1,3) on
    // 4 nodes, 0 1 2 3 4 0 becomes 4 5 6 7 8 4.
    for (unsigned place = 0; place < middles.size(); ++place)
        middles[place] = middles[place] == place ? node_count++ : middles[middles[place]];

    dense2D<double> all_positions(3, node_count);
    unsigned placed = 0;
    for (; placed < positions.cols(); ++placed)
        detail::set_position(all_positions, placed, detail::position_of(positions, placed));
    dense2D<unsigned> quadratic(edges.corners + edges.sides.size(), elements.cols());
    for (std::size_t e = 0, place = 0; e < elements.cols(); ++e) {
        unsigned row = 0;
        for (; row < edges.corners; ++row)
            quadratic(row, e) = elements(row, e);
        for (auto const& edge : edges.sides) {
            // New numbers ascend in the order of this walk, so an edge met for the first time has
            // exactly the next number, and one met again a lower number. Each middle is thus
            // placed once.
            if (middles[place] == placed)
                detail::set_position(all_positions, placed++,
                                     0.5 * detail::position_of(positions, elements(edge[0], e)) +
                                         0.5 * detail::position_of(positions, elements(edge[1], e)));
            quadratic(row++, e) = middles[place++];
        }
    }
    positions = all_positions;
    elements = quadratic;
    return tool_done;
}

} // namespace

int tools2d::convert_T3(dense2D<double>& positions, dense2D<unsigned>& triangles, unsigned edge_nodes,
                        unsigned face_nodes) {
    if (edge_nodes != 1 || face_nodes != 0)
        return tool_failed;
    return add_mid_edge_nodes(positions, triangles, *detail::sides_of(triangle3));
}

int tools3d::convert_TH4(dense2D<double>& positions, dense2D<unsigned>& tetrahedra, unsigned edge_nodes,
                         unsigned face_nodes, unsigned inner_nodes, dense2D<unsigned> const& quadratic_faces,
                         dense2D<unsigned> const& quadratic_edges) {
    if (edge_nodes != 1 || face_nodes != 0 || inner_nodes != 0 || !quadratic_faces.empty() ||
        !quadratic_edges.empty())
        return tool_failed;
    // The order of the edges here fixes the order of rows 4 to 9.
    return add_mid_edge_nodes(positions, tetrahedra,
                              {4, 2, {{1, 2}, {2, 0}, {0, 1}, {0, 3}, {1, 3}, {2, 3}}});
}

} // namespace meshkit
