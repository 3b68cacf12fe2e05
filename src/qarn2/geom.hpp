#pragma once

/// The one header that a user includes.

#include <qarn2/core/BRep.hpp>
#include <qarn2/core/Geometry.hpp>
#include <qarn2/core/messageIds.hpp>
#include <qarn2/features/AnnularCircularSurface.hpp>
#include <qarn2/features/CircularCurve.hpp>
#include <qarn2/features/CircularSurface.hpp>
#include <qarn2/features/CylindricalSurface.hpp>
#include <qarn2/features/EllipsoidalSurface.hpp>
#include <qarn2/features/InterpolatingSpline.hpp>
#include <qarn2/features/InterpolatingSplineCurve.hpp>
#include <qarn2/features/LineSegmentCurve.hpp>
#include <qarn2/features/MeshSurface.hpp>
#include <qarn2/features/PolygonalSurface.hpp>
#include <qarn2/features/RevolutionSurface.hpp>
#include <qarn2/features/SegmentCurve.hpp>
#include <qarn2/host/math/InterpolatingCubicSpline.hpp>
#include <qarn2/host/math/bestFitPlane3D.hpp>
#include <qarn2/host/runtime/Message.hpp>
#include <qarn2/host/runtime/interrupt.hpp>
#include <qarn2/sections/AnnularCircle.hpp>
#include <qarn2/sections/AnnularRectangle.hpp>
#include <qarn2/sections/CShape.hpp>
#include <qarn2/sections/Circle.hpp>
#include <qarn2/sections/GeneralPolygon.hpp>
#include <qarn2/sections/IShape.hpp>
#include <qarn2/sections/LRUCache.hpp>
#include <qarn2/sections/LShape.hpp>
#include <qarn2/sections/Rectangle.hpp>
#include <qarn2/sections/RegularPolygon.hpp>
#include <qarn2/sections/TShape.hpp>
#include <qarn2/spatial/BoundingVolume.hpp>
#include <qarn2/spatial/KDTreeIndex.hpp>
