/*
 * Declares one pointer for each identifier, in namespaces nested like the identifier's path, so
 * that code can name a message without spelling out its text. A new name needs a declaration here
 * and a definition in messageIds.cpp. A declaration left without a definition still compiles and
 * fails only when a program that uses it is linked.
 */
#pragma once

/// The message identifiers of every name that the library gives to a feature. Each holds its own path: for
/// example `qv::geometry::curve::circular::PointName` is "qv:geometry:curve:circular:PointName". The host's
/// catalogue has the texts. Some are read by nothing here and are exported for the host alone.
namespace qv::geometry {

namespace closed2dgeometry {
// The characters are const but the pointer is not: an assignment would compile and change the
// identifier for the whole program. Treat all these variables as read-only.
extern char const* SurfaceName;
extern char const* SurfaceNameN;
extern char const* CurveName;
extern char const* CurveNameN;
extern char const* PointName;
extern char const* PointNameN;
// A prefix is a complete identifier with its own entry, not a piece of text to put in front of
// another identifier.
extern char const* TopPrefix;
extern char const* BotPrefix;
extern char const* SidePrefix;
extern char const* RefPoint;
extern char const* Normal;
} // namespace closed2dgeometry

namespace brepPoint {
// Many groups have a PointName, and each is a separate variable. Using-directives for two such
// groups make the bare name ambiguous, so qualify it with its group.
extern char const* PointName;
} // namespace brepPoint

namespace interpolatingSpline {
// Inside namespace curve, the bare name interpolatingSpline finds the nested group, which has no
// CurveName. Code there has to write geometry::interpolatingSpline to reach this one.
extern char const* CurveName;
} // namespace interpolatingSpline

namespace curve::lineSegment {
extern char const* PointName;
extern char const* DirectionName;
extern char const* LengthName;
extern char const* StartPoint;
extern char const* EndPoint;
extern char const* Midpoint;
} // namespace curve::lineSegment

namespace curve::circular {
extern char const* PointName;
extern char const* DirectionName;
extern char const* LengthName;
} // namespace curve::circular

namespace curve::interpolatingSpline {
extern char const* PointName;
extern char const* DirectionName;
extern char const* LengthName;
} // namespace curve::interpolatingSpline

namespace surface::polygonal {
// Unlike the circular, cylindrical and revolution surfaces, this group has no LengthName.
extern char const* PointName;
extern char const* DirectionName;
} // namespace surface::polygonal

namespace surface::circular {
extern char const* PointName;
extern char const* DirectionName;
extern char const* LengthName;
extern char const* PlusXPoint;
extern char const* MinusXPoint;
extern char const* PlusYPoint;
extern char const* MinusYPoint;
extern char const* PlusZPoint;
extern char const* MinusZPoint;
} // namespace surface::circular

namespace surface::cylindrical {
extern char const* PointName;
extern char const* DirectionName;
extern char const* LengthName;
} // namespace surface::cylindrical

namespace surface::ellipsoidal {
// This group names points only; the direction of an ellipsoid is in the group ellipsoid.
extern char const* PointName;
extern char const* PlusXPoint;
extern char const* MinusXPoint;
extern char const* PlusYPoint;
extern char const* MinusYPoint;
extern char const* PlusZPoint;
extern char const* MinusZPoint;
} // namespace surface::ellipsoidal

namespace surface::revolution {
extern char const* PointName;
extern char const* DirectionName;
extern char const* LengthName;
} // namespace surface::revolution

namespace surface::mesh {
extern char const* PointName;
} // namespace surface::mesh

/// A vertex or edge key spells its leading minus "Minu". Hosts rely on that.
namespace brick {
// Eight corners, the sign of x changing fastest, then y, then z. Only the sign that opens a key is
// shortened, so the corner at -x, -y, +z is MinuXMinusYPlusZVertexName.
extern char const* PlusXPlusYPlusZVertexName;
extern char const* MinuXPlusYPlusZVertexName;
extern char const* PlusXMinusYPlusZVertexName;
extern char const* MinuXMinusYPlusZVertexName;
extern char const* PlusXPlusYMinusZVertexName;
extern char const* MinuXPlusYMinusZVertexName;
extern char const* PlusXMinusYMinusZVertexName;
extern char const* MinuXMinusYMinusZVertexName;
// Twelve edges, each named by the signs of two axes. The pairs run cyclically as YZ, ZX and XY,
// with four sign combinations each, so the third pair of letters is never XZ: the edge at +x and
// -z is MinuZPlusXEdgeName.
extern char const* PlusYPlusZEdgeName;
extern char const* MinuYPlusZEdgeName;
extern char const* PlusYMinusZEdgeName;
extern char const* MinuYMinusZEdgeName;
extern char const* PlusZPlusXEdgeName;
extern char const* MinuZPlusXEdgeName;
extern char const* PlusZMinusXEdgeName;
extern char const* MinuZMinusXEdgeName;
extern char const* PlusXPlusYEdgeName;
extern char const* MinuXPlusYEdgeName;
extern char const* PlusXMinusYEdgeName;
extern char const* MinuXMinusYEdgeName;
// Face keys spell Minus in full, even at the start.
extern char const* PlusXFaceName;
extern char const* MinusXFaceName;
extern char const* PlusYFaceName;
extern char const* MinusYFaceName;
extern char const* PlusZFaceName;
extern char const* MinusZFaceName;
} // namespace brick

namespace sphere {
extern char const* SurfaceName;
} // namespace sphere

namespace cylinder {
extern char const* TopSurfaceName;
extern char const* SideSurfaceName;
extern char const* BottomSurfaceName;
extern char const* TopCurveName;
extern char const* BottomCurveName;
// This key has no Name at its end, unlike the others in the group, and the identifier's text lacks
// it too.
extern char const* Length;
extern char const* AxisName;
} // namespace cylinder

namespace ellipsoid {
extern char const* SurfaceName;
extern char const* PlusXPointName;
extern char const* MinusXPointName;
extern char const* PlusYPointName;
extern char const* MinusYPointName;
extern char const* PlusZPointName;
extern char const* MinusZPointName;
extern char const* DirectionName;
} // namespace ellipsoid

namespace extrusion {
// Surfaces, curves and points each have a top and a bottom key, but only surfaces and curves have
// a side key.
extern char const* TopSurfaceName;
extern char const* BottomSurfaceName;
extern char const* SideSurfaceName;
extern char const* TopCurveName;
extern char const* BottomCurveName;
extern char const* SideCurveName;
extern char const* TopPointName;
extern char const* BottomPointName;
} // namespace extrusion

namespace revolution {
// Not to be confused with surface::revolution, whose identifiers carry the extra "surface:" level.
extern char const* SideSurfaceName;
extern char const* SideCurveName;
extern char const* FrontSurfaceName;
extern char const* BackSurfaceName;
extern char const* FrontPointName;
extern char const* BackPointName;
extern char const* FrontCurveName;
extern char const* BackCurveName;
extern char const* PlusXPointName;
extern char const* MinusXPointName;
extern char const* PlusYPointName;
extern char const* MinusYPointName;
extern char const* PlusZPointName;
extern char const* MinusZPointName;
} // namespace revolution

} // namespace qv::geometry
