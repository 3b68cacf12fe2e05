/*
 * Defines the identifiers that messageIds.hpp declares, each through a macro that makes the
 * variable and its text from the same words, so the two cannot drift apart. The initialisers are
 * string literals, which are in place before any dynamic initialisation, so constructors of other
 * global objects can already read them. A qualified definition needs an earlier declaration in the
 * namespace it names, so a key that the header lacks or spells differently does not compile here.
 */
#include <qarn2/core/messageIds.hpp>

// The # operator turns an argument into a literal and adjacent literals are joined, so
// QARN2_ID(sphere, SurfaceName) defines sphere::SurfaceName as "qv:geometry:sphere:SurfaceName".
// The text begins with qv:geometry wherever the macro is used, so it matches the variable's path
// only inside that namespace.
#define QARN2_ID(group, key) char const* group::key = "qv:geometry:" #group ":" #key
// The same with one more level: surface, mesh and PointName give
// "qv:geometry:surface:mesh:PointName".
#define QARN2_KIND_ID(group, kind, key)                                                                      \
    char const* group::kind::key = "qv:geometry:" #group ":" #kind ":" #key

namespace qv::geometry {

QARN2_ID(closed2dgeometry, SurfaceName);
// A key ending in N is an identifier in its own right; nothing derives it from the key without the
// N.
QARN2_ID(closed2dgeometry, SurfaceNameN);
QARN2_ID(closed2dgeometry, CurveName);
QARN2_ID(closed2dgeometry, CurveNameN);
QARN2_ID(closed2dgeometry, PointName);
QARN2_ID(closed2dgeometry, PointNameN);
QARN2_ID(closed2dgeometry, TopPrefix);
QARN2_ID(closed2dgeometry, BotPrefix);
QARN2_ID(closed2dgeometry, SidePrefix);
QARN2_ID(closed2dgeometry, RefPoint);
QARN2_ID(closed2dgeometry, Normal);

QARN2_ID(brepPoint, PointName);

QARN2_ID(interpolatingSpline, CurveName);

QARN2_KIND_ID(curve, lineSegment, PointName);
QARN2_KIND_ID(curve, lineSegment, DirectionName);
QARN2_KIND_ID(curve, lineSegment, LengthName);
QARN2_KIND_ID(curve, lineSegment, StartPoint);
QARN2_KIND_ID(curve, lineSegment, EndPoint);
QARN2_KIND_ID(curve, lineSegment, Midpoint);

QARN2_KIND_ID(curve, circular, PointName);
QARN2_KIND_ID(curve, circular, DirectionName);
QARN2_KIND_ID(curve, circular, LengthName);

// Distinct from the group interpolatingSpline above: the extra level puts "curve:" into the text,
// so the two cannot collide.
QARN2_KIND_ID(curve, interpolatingSpline, PointName);
QARN2_KIND_ID(curve, interpolatingSpline, DirectionName);
QARN2_KIND_ID(curve, interpolatingSpline, LengthName);

QARN2_KIND_ID(surface, polygonal, PointName);
QARN2_KIND_ID(surface, polygonal, DirectionName);

QARN2_KIND_ID(surface, circular, PointName);
QARN2_KIND_ID(surface, circular, DirectionName);
QARN2_KIND_ID(surface, circular, LengthName);
QARN2_KIND_ID(surface, circular, PlusXPoint);
QARN2_KIND_ID(surface, circular, MinusXPoint);
QARN2_KIND_ID(surface, circular, PlusYPoint);
QARN2_KIND_ID(surface, circular, MinusYPoint);
QARN2_KIND_ID(surface, circular, PlusZPoint);
QARN2_KIND_ID(surface, circular, MinusZPoint);

QARN2_KIND_ID(surface, cylindrical, PointName);
QARN2_KIND_ID(surface, cylindrical, DirectionName);
QARN2_KIND_ID(surface, cylindrical, LengthName);

QARN2_KIND_ID(surface, ellipsoidal, PointName);
QARN2_KIND_ID(surface, ellipsoidal, PlusXPoint);
QARN2_KIND_ID(surface, ellipsoidal, MinusXPoint);
QARN2_KIND_ID(surface, ellipsoidal, PlusYPoint);
QARN2_KIND_ID(surface, ellipsoidal, MinusYPoint);
QARN2_KIND_ID(surface, ellipsoidal, PlusZPoint);
QARN2_KIND_ID(surface, ellipsoidal, MinusZPoint);

QARN2_KIND_ID(surface, revolution, PointName);
QARN2_KIND_ID(surface, revolution, DirectionName);
QARN2_KIND_ID(surface, revolution, LengthName);

QARN2_KIND_ID(surface, mesh, PointName);

// Renaming a variable also changes the text that the host looks up. The short spelling therefore
// has to stay in both: the second key yields "qv:geometry:brick:MinuXPlusYPlusZVertexName".
QARN2_ID(brick, PlusXPlusYPlusZVertexName);
QARN2_ID(brick, MinuXPlusYPlusZVertexName);
QARN2_ID(brick, PlusXMinusYPlusZVertexName);
QARN2_ID(brick, MinuXMinusYPlusZVertexName);
QARN2_ID(brick, PlusXPlusYMinusZVertexName);
QARN2_ID(brick, MinuXPlusYMinusZVertexName);
QARN2_ID(brick, PlusXMinusYMinusZVertexName);
QARN2_ID(brick, MinuXMinusYMinusZVertexName);
QARN2_ID(brick, PlusYPlusZEdgeName);
QARN2_ID(brick, MinuYPlusZEdgeName);
QARN2_ID(brick, PlusYMinusZEdgeName);
QARN2_ID(brick, MinuYMinusZEdgeName);
QARN2_ID(brick, PlusZPlusXEdgeName);
QARN2_ID(brick, MinuZPlusXEdgeName);
QARN2_ID(brick, PlusZMinusXEdgeName);
QARN2_ID(brick, MinuZMinusXEdgeName);
QARN2_ID(brick, PlusXPlusYEdgeName);
QARN2_ID(brick, MinuXPlusYEdgeName);
QARN2_ID(brick, PlusXMinusYEdgeName);
QARN2_ID(brick, MinuXMinusYEdgeName);
QARN2_ID(brick, PlusXFaceName);
QARN2_ID(brick, MinusXFaceName);
QARN2_ID(brick, PlusYFaceName);
QARN2_ID(brick, MinusYFaceName);
QARN2_ID(brick, PlusZFaceName);
QARN2_ID(brick, MinusZFaceName);

QARN2_ID(sphere, SurfaceName);

QARN2_ID(cylinder, TopSurfaceName);
QARN2_ID(cylinder, SideSurfaceName);
QARN2_ID(cylinder, BottomSurfaceName);
QARN2_ID(cylinder, TopCurveName);
QARN2_ID(cylinder, BottomCurveName);
QARN2_ID(cylinder, Length);
QARN2_ID(cylinder, AxisName);

QARN2_ID(ellipsoid, SurfaceName);
// These keys end in PointName, while those of surface::ellipsoidal end in Point. The texts differ
// accordingly, so neither set can stand in for the other.
QARN2_ID(ellipsoid, PlusXPointName);
QARN2_ID(ellipsoid, MinusXPointName);
QARN2_ID(ellipsoid, PlusYPointName);
QARN2_ID(ellipsoid, MinusYPointName);
QARN2_ID(ellipsoid, PlusZPointName);
QARN2_ID(ellipsoid, MinusZPointName);
QARN2_ID(ellipsoid, DirectionName);

QARN2_ID(extrusion, TopSurfaceName);
QARN2_ID(extrusion, BottomSurfaceName);
QARN2_ID(extrusion, SideSurfaceName);
QARN2_ID(extrusion, TopCurveName);
QARN2_ID(extrusion, BottomCurveName);
QARN2_ID(extrusion, SideCurveName);
QARN2_ID(extrusion, TopPointName);
QARN2_ID(extrusion, BottomPointName);

QARN2_ID(revolution, SideSurfaceName);
QARN2_ID(revolution, SideCurveName);
QARN2_ID(revolution, FrontSurfaceName);
QARN2_ID(revolution, BackSurfaceName);
QARN2_ID(revolution, FrontPointName);
QARN2_ID(revolution, BackPointName);
QARN2_ID(revolution, FrontCurveName);
QARN2_ID(revolution, BackCurveName);
QARN2_ID(revolution, PlusXPointName);
QARN2_ID(revolution, MinusXPointName);
QARN2_ID(revolution, PlusYPointName);
QARN2_ID(revolution, MinusYPointName);
QARN2_ID(revolution, PlusZPointName);
QARN2_ID(revolution, MinusZPointName);

} // namespace qv::geometry
