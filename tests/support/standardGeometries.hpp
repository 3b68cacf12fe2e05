#pragma once

#include <qarn2/solids/GeneralSolidOfRevolution.hpp>

#include <support/surfaces.hpp>

namespace qarn2::test {

/// The solid of one of the `standardSolidNames`, as a user would build it.
std::shared_ptr<geom::SolidGeometry const> standardGeometry(std::string const& name);

/// A B-rep of one mesh surface with the surface's triangles, as a user hands a tessellation over.
geom::BRep brepOf(Surface const& surface, bool smooth = false);

/// The solid that the triangles of a surface bound, given by one smooth mesh surface.
std::shared_ptr<geom::SolidGeometry const> solidOf(Surface const& surface);

/// A loop as the library's sections and solids of revolution take it.
std::vector<geom::Vector2_T<geom::Traced>> traced(PlanarLoop const& loop);

} // namespace qarn2::test
