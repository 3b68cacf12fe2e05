/*
 * Walks through the mesh to the tetrahedron that holds a point, then grows round that holder a
 * cavity which a fan from the point can fill. Both kinds of cavity share one loop and differ only
 * in the extra test that lets a neighbour in. The loop floods into the same member each time, so a
 * new search overwrites the cavity that the last one returned.
 */
#include <qarn2/host/meshkit/tetra/insertion.hpp>
#include <qarn2/host/meshkit/tetra/predicates.hpp>
#include <qarn2/host/meshkit/tetra/shape.hpp>

namespace meshkit::detail::tetra {

unsigned cavity_finder::locate(vec3 const& point, unsigned start) {
    // Outside a Delaunay mesh a walk can circle; trying the faces in random order gets it out again.
    unsigned tet = start, entered = no_index;
    // The bound ends a walk that goes on circling, and the result is then `no_index` as well.
    for (std::size_t steps = 0; steps < 64 + std::size_t{mesh_.tet_bound()}; ++steps) {
        auto const first = static_cast<unsigned>(random_());
        unsigned exit = no_index;
        for (unsigned i = 0; i < 4 && exit == no_index; ++i) {
            unsigned const face = 4 * tet + (first + i) % 4;
            auto const [a, b, c] = mesh_.face_nodes(face);
            // A point exactly in a face's plane does not lead out through that face.
            if (face != entered && orientation(mesh_.point(a), mesh_.point(b), mesh_.point(c), point) > 0)
                exit = face;
        }
        if (exit == no_index)
            return tet;
        entered = mesh_.across(exit);
        if (entered == no_index)
            break;
        tet = entered / 4;
    }
    return no_index;
}

/// Floods again and again, each time without the tetrahedra whose walls the point did not see clearly.
template <class Enters>
cavity const* cavity_finder::visible_cavity(vec3 const& point, unsigned holder, Enters const& enters) {
    // Each unsound pass refuses a tetrahedron of the cavity just flooded, so the loop ends, at the
    // latest when the holder itself is refused.
    for (refused_.clear(); !refused_.contains(holder);) {
        flood(holder, [&](unsigned face) {
            return !refused_.contains(face / 4) && enters(face) &&
                   clear_side_of_sphere(mesh_.corners(mesh_.nodes(face / 4)), point) > 0;
        });
        bool sound = true;
        for (auto const& [nodes, inner, beyond] : cavity_.walls) {
            // The flood was kept out through this face but came in by another, so the wall has the
            // cavity on both sides.
            bool const outflanked = inside_.contains(beyond / 4);
            if (outflanked || distortion(mesh_.corners(point, nodes)) == infinity) {
                refused_.insert(outflanked ? beyond / 4 : inner);
                sound = false;
            }
        }
        if (sound)
            return &cavity_;
    }
    return nullptr;
}

cavity const* cavity_finder::delaunay_cavity(vec3 const& point, unsigned holder) {
    return visible_cavity(point, holder, [](unsigned) { return true; });
}

cavity const* cavity_finder::smallest_cavity(vec3 const& point, unsigned holder) {
    return visible_cavity(point, holder, [&](unsigned face) {
        // Crossing back gives the face as the cavity's side has it; a neighbour enters only if a
        // wall there would make a nearly flat tetrahedron.
        return distortion(mesh_.corners(point, mesh_.face_nodes(mesh_.across(face)))) >
               nearly_flat_distortion;
    });
}

} // namespace meshkit::detail::tetra
