/*
 * Holds the fixed English names of geometry parts, such as faces, edges, vertices and their
 * reference values, keyed by identifier. The table is built on the first call and is constant from
 * then on, so threads can search it without a lock. Message falls back on it when no replacement
 * catalogue is set: it looks up the whole identifier, puts the number in place of the # and widens
 * the result to UTF-16.
 */
#include <qarn2/host/runtime/englishMessages.hpp>

namespace zqf::detail {

// Keys and texts are views that own no characters. They may point only to string literals, which
// last as long as the program; a view of a temporary string would dangle. Identifiers are compared
// letter for letter, so their spelling is part of the interface: in the brick's vertex and edge
// names a leading minus is spelled "Minu", as in "MinuXMinusYEdgeName", while its face names have
// "Minus". Since the map keeps one entry per key, a second line with the same identifier would add
// nothing. A new text must be ASCII and have at most one #, as the reader replaces just the first.
std::map<std::string_view, std::string_view> const& englishMessages() {
    // Never destroyed, since static destructors may still ask for a text.
    static auto const* const messages = new std::map<std::string_view, std::string_view>{
        {"qv:geometry:closed2dgeometry:SurfaceName", "Face"},
        {"qv:geometry:closed2dgeometry:SurfaceNameN", "Face #"},
        {"qv:geometry:closed2dgeometry:CurveName", "Edge"},
        {"qv:geometry:closed2dgeometry:CurveNameN", "Edge #"},
        {"qv:geometry:closed2dgeometry:PointName", "Vertex"},
        {"qv:geometry:closed2dgeometry:PointNameN", "Vertex #"},
        {"qv:geometry:closed2dgeometry:TopPrefix", "Top"},
        {"qv:geometry:closed2dgeometry:BotPrefix", "Bottom"},
        {"qv:geometry:closed2dgeometry:SidePrefix", "Side"},
        {"qv:geometry:closed2dgeometry:RefPoint", "Reference Point"},
        {"qv:geometry:closed2dgeometry:Normal", "Normal"},

        {"qv:geometry:brepPoint:PointName", "Location"},

        {"qv:geometry:interpolatingSpline:CurveName", "Spline"},

        {"qv:geometry:curve:lineSegment:PointName", "Midpoint"},
        {"qv:geometry:curve:lineSegment:DirectionName", "Direction"},
        {"qv:geometry:curve:lineSegment:LengthName", "Length"},
        {"qv:geometry:curve:lineSegment:StartPoint", "Start Point"},
        {"qv:geometry:curve:lineSegment:EndPoint", "End Point"},
        {"qv:geometry:curve:lineSegment:Midpoint", "Midpoint"},

        {"qv:geometry:curve:circular:PointName", "Centre"},
        {"qv:geometry:curve:circular:DirectionName", "Axis"},
        {"qv:geometry:curve:circular:LengthName", "Radius"},

        {"qv:geometry:curve:interpolatingSpline:PointName", "Origin"},
        {"qv:geometry:curve:interpolatingSpline:DirectionName", "Direction"},
        {"qv:geometry:curve:interpolatingSpline:LengthName", "Length"},

        {"qv:geometry:surface:polygonal:PointName", "Centroid"},
        {"qv:geometry:surface:polygonal:DirectionName", "Normal"},

        {"qv:geometry:surface:circular:PointName", "Centre"},
        {"qv:geometry:surface:circular:DirectionName", "Normal"},
        {"qv:geometry:surface:circular:LengthName", "Radius"},
        {"qv:geometry:surface:circular:PlusXPoint", "+X Point"},
        {"qv:geometry:surface:circular:MinusXPoint", "-X Point"},
        {"qv:geometry:surface:circular:PlusYPoint", "+Y Point"},
        {"qv:geometry:surface:circular:MinusYPoint", "-Y Point"},
        {"qv:geometry:surface:circular:PlusZPoint", "+Z Point"},
        {"qv:geometry:surface:circular:MinusZPoint", "-Z Point"},

        {"qv:geometry:surface:cylindrical:PointName", "Centre"},
        {"qv:geometry:surface:cylindrical:DirectionName", "Axis"},
        {"qv:geometry:surface:cylindrical:LengthName", "Length"},

        {"qv:geometry:surface:ellipsoidal:PointName", "Centre"},
        {"qv:geometry:surface:ellipsoidal:PlusXPoint", "+X Point"},
        {"qv:geometry:surface:ellipsoidal:MinusXPoint", "-X Point"},
        {"qv:geometry:surface:ellipsoidal:PlusYPoint", "+Y Point"},
        {"qv:geometry:surface:ellipsoidal:MinusYPoint", "-Y Point"},
        {"qv:geometry:surface:ellipsoidal:PlusZPoint", "+Z Point"},
        {"qv:geometry:surface:ellipsoidal:MinusZPoint", "-Z Point"},

        {"qv:geometry:surface:revolution:PointName", "Centre"},
        {"qv:geometry:surface:revolution:DirectionName", "Axis"},
        {"qv:geometry:surface:revolution:LengthName", "Height"},

        {"qv:geometry:surface:mesh:PointName", "Reference Point"},

        {"qv:geometry:brick:PlusXPlusYPlusZVertexName", "+X +Y +Z Vertex"},
        {"qv:geometry:brick:MinuXPlusYPlusZVertexName", "-X +Y +Z Vertex"},
        {"qv:geometry:brick:PlusXMinusYPlusZVertexName", "+X -Y +Z Vertex"},
        {"qv:geometry:brick:MinuXMinusYPlusZVertexName", "-X -Y +Z Vertex"},
        {"qv:geometry:brick:PlusXPlusYMinusZVertexName", "+X +Y -Z Vertex"},
        {"qv:geometry:brick:MinuXPlusYMinusZVertexName", "-X +Y -Z Vertex"},
        {"qv:geometry:brick:PlusXMinusYMinusZVertexName", "+X -Y -Z Vertex"},
        {"qv:geometry:brick:MinuXMinusYMinusZVertexName", "-X -Y -Z Vertex"},
        {"qv:geometry:brick:PlusYPlusZEdgeName", "+Y +Z Edge"},
        {"qv:geometry:brick:MinuYPlusZEdgeName", "-Y +Z Edge"},
        {"qv:geometry:brick:PlusYMinusZEdgeName", "+Y -Z Edge"},
        {"qv:geometry:brick:MinuYMinusZEdgeName", "-Y -Z Edge"},
        {"qv:geometry:brick:PlusZPlusXEdgeName", "+Z +X Edge"},
        {"qv:geometry:brick:MinuZPlusXEdgeName", "-Z +X Edge"},
        {"qv:geometry:brick:PlusZMinusXEdgeName", "+Z -X Edge"},
        {"qv:geometry:brick:MinuZMinusXEdgeName", "-Z -X Edge"},
        {"qv:geometry:brick:PlusXPlusYEdgeName", "+X +Y Edge"},
        {"qv:geometry:brick:MinuXPlusYEdgeName", "-X +Y Edge"},
        {"qv:geometry:brick:PlusXMinusYEdgeName", "+X -Y Edge"},
        {"qv:geometry:brick:MinuXMinusYEdgeName", "-X -Y Edge"},
        {"qv:geometry:brick:PlusXFaceName", "+X Face"},
        {"qv:geometry:brick:MinusXFaceName", "-X Face"},
        {"qv:geometry:brick:PlusYFaceName", "+Y Face"},
        {"qv:geometry:brick:MinusYFaceName", "-Y Face"},
        {"qv:geometry:brick:PlusZFaceName", "+Z Face"},
        {"qv:geometry:brick:MinusZFaceName", "-Z Face"},

        {"qv:geometry:sphere:SurfaceName", "Surface"},

        {"qv:geometry:cylinder:TopSurfaceName", "Top Face"},
        {"qv:geometry:cylinder:SideSurfaceName", "Side Face"},
        {"qv:geometry:cylinder:BottomSurfaceName", "Bottom Face"},
        {"qv:geometry:cylinder:TopCurveName", "Top Edge"},
        {"qv:geometry:cylinder:BottomCurveName", "Bottom Edge"},
        {"qv:geometry:cylinder:Length", "Length"},
        {"qv:geometry:cylinder:AxisName", "Axis"},

        {"qv:geometry:ellipsoid:SurfaceName", "Surface"},
        {"qv:geometry:ellipsoid:PlusXPointName", "+X Point"},
        {"qv:geometry:ellipsoid:MinusXPointName", "-X Point"},
        {"qv:geometry:ellipsoid:PlusYPointName", "+Y Point"},
        {"qv:geometry:ellipsoid:MinusYPointName", "-Y Point"},
        {"qv:geometry:ellipsoid:PlusZPointName", "+Z Point"},
        {"qv:geometry:ellipsoid:MinusZPointName", "-Z Point"},
        {"qv:geometry:ellipsoid:DirectionName", "Normal"},

        {"qv:geometry:extrusion:TopSurfaceName", "Top Face"},
        {"qv:geometry:extrusion:BottomSurfaceName", "Bottom Face"},
        {"qv:geometry:extrusion:SideSurfaceName", "Side Face #"},
        {"qv:geometry:extrusion:TopCurveName", "Top Edge #"},
        {"qv:geometry:extrusion:BottomCurveName", "Bottom Edge #"},
        {"qv:geometry:extrusion:SideCurveName", "Side Edge #"},
        {"qv:geometry:extrusion:TopPointName", "Top Vertex #"},
        {"qv:geometry:extrusion:BottomPointName", "Bottom Vertex #"},

        {"qv:geometry:revolution:SideSurfaceName", "Side Face #"},
        {"qv:geometry:revolution:SideCurveName", "Side Edge #"},
        {"qv:geometry:revolution:FrontSurfaceName", "Front Face"},
        {"qv:geometry:revolution:BackSurfaceName", "Back Face"},
        {"qv:geometry:revolution:FrontPointName", "Front Vertex #"},
        {"qv:geometry:revolution:BackPointName", "Back Vertex #"},
        {"qv:geometry:revolution:FrontCurveName", "Front Edge #"},
        {"qv:geometry:revolution:BackCurveName", "Back Edge #"},
        {"qv:geometry:revolution:PlusXPointName", "+X Point"},
        {"qv:geometry:revolution:MinusXPointName", "-X Point"},
        {"qv:geometry:revolution:PlusYPointName", "+Y Point"},
        {"qv:geometry:revolution:MinusYPointName", "-Y Point"},
        {"qv:geometry:revolution:PlusZPointName", "+Z Point"},
        {"qv:geometry:revolution:MinusZPointName", "-Z Point"},
    };
    // The same map is returned each time and never freed, so references to it and views taken from
    // it stay valid until the process ends. A text with a # obliges the caller to supply a number:
    // "Side Face #" with 2 becomes "Side Face 2", and without a number the lookup in Message
    // raises. Where both forms exist, as with "Face" and "Face #", the identifier decides which
    // one is used.
    return *messages;
}

} // namespace zqf::detail
