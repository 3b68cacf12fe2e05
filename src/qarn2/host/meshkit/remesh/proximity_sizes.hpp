#pragma once

#include <qarn2/host/meshkit/box_tree.hpp>
#include <qarn2/host/meshkit/remesh/fitted_mesh.hpp>

namespace meshkit::detail::remesh {

/// One side of a narrow face: a feature edge across whose triangle in the trial mesh lies another line.
struct strip_side {
    unsigned h;
    double length;
    double width;
    double
        beyond; ///< the width of the face across the line; 0 at a border, infinite where no line is in sight

    /// Whether the face beyond is narrow too, or missing, as along a slender bar.
    bool beside_narrow(size_rules const& rules) const;
};

/// About how many triangles a side makes with elements no smaller than `floor`, in its own face and where
/// the size grows again beyond its line. It never rises with the floor.
double strip_triangles(strip_side const& side, double floor, size_rules const& rules);

/// The least floor, from `lowest` up to a thin wall's least size, that keeps the triangles of the sides that
/// are `beside_narrow` or not within the budget; the thin wall's where none does.
double strip_floor(std::vector<strip_side> const& sides, bool beside_narrow, size_rules const& rules,
                   double lowest, double budget, poller& poll);

/// Finds the sizes that are called for where parts of a surface come close to one another. They are read off
/// a trial mesh, whose triangles sample the surface just as finely as is needed.
class proximity_sizer {
public:
    proximity_sizer(reference_surface const& surface, poller& poll);

    /// Sources for the thin walls and narrow faces for which the mesh is too coarse; none if it will do.
    std::vector<size_source> demands(fitted_mesh const& fitted);

private:
    void size_wall(fitted_mesh const& fitted, unsigned t, std::vector<size_source>& sources) const;
    double clearance(surface_point const& from, double reach, double opening) const;

    reference_surface const& surface_;
    poller& poll_;
    box_tree triangles_;
    double material_side_ = 0; ///< -1 where the normals point outward, 1 where inward, 0 for an open surface
    double area_ = 0;

    /// The least sizes of narrow faces' elements, beside other narrow faces and beside wider ones.
    struct strip_floors {
        double beside_narrow;
        double beside_wide;
    };
    std::optional<strip_floors> strip_floors_;
};

} // namespace meshkit::detail::remesh
