/*
 * Triangulates points so that closed loops of segments run along its edges, and divides the
 * triangles into inside and outside. A Triangulator checks the input, maps repeated points to
 * their first occurrence and inserts the distinct ones. Segments then go in as pieces:
 * firstObstacle walks along a piece, and what it meets decides where the piece is cut. The counts
 * in walks_ must change together with the constrained edges, because markSides reads them at the
 * end as it floods in from the outside. finish moves the result out, so it comes last and is
 * called once.
 */
#include <qarn2/host/cgeo/constrainedDelaunay.hpp>
#include <qarn2/host/runtime/Exception.hpp>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/property_map.h>
#include <CGAL/spatial_sort.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>
#include <variant>

namespace qarn2::cgeo {
namespace {

/// Bounds time and memory: n segments can cross n²/2 times.
constexpr std::size_t maxCrossings = 250'000;

/// A segment that passes this close to the end of one that it crosses, relative to the coordinates, is bent
/// through that end. Otherwise each rounded crossing of nearly collinear or concurrent segments causes more.
constexpr double snapDistance = 64 * std::numeric_limits<double>::epsilon();

// Unknown marks a face that markSides has not reached yet.
enum class Side { Unknown, Outside, Inside };

struct FaceInfo {
    Side side = Side::Unknown;
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = Kernel::Point_2;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<std::size_t, Kernel>;
using FaceBase =
    CGAL::Constrained_triangulation_face_base_2<Kernel,
                                                CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<
    Kernel, CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>, CGAL::No_constraint_intersection_tag>;
using Vertex = Cdt::Vertex_handle;
using Face = Cdt::Face_handle;

void checkInput(std::vector<Point2> const& points, std::vector<Segment> const& segments) {
    for (auto const& [x, y] : points)
        if (!std::isfinite(x) || !std::isfinite(y))
            throw HostError("A point to triangulate is not finite");
    for (auto const& [a, b] : segments)
        if (a >= points.size() || b >= points.size())
            throw HostError("A segment names a point that does not exist");
}

std::vector<std::size_t> firstOccurrences(std::vector<Point2> const& points) {
    std::vector<std::size_t> order(points.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort is stable, so equal points stay in ascending order and the first of each run has
    // the lowest number. Points A, B, A with A < B are ordered 0, 2, 1 and yield 0, 1, 0.
    std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) { return points[a] < points[b]; });
    std::vector<std::size_t> first(points.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        bool const repeats = i > 0 && points[order[i]] == points[order[i - 1]];
        first[order[i]] = repeats ? first[order[i - 1]] : order[i];
    }
    return first;
}

void checkClosed(std::vector<Segment> const& segments, std::vector<std::size_t> const& firstOccurrence) {
    std::vector<bool> isLooseEnd(firstOccurrence.size());
    for (Segment const& segment : segments)
        for (std::size_t const end : segment)
            isLooseEnd[firstOccurrence[end]].flip();
    if (std::count(isLooseEnd.begin(), isLooseEnd.end(), true) != 0)
        throw HostError("The segments to triangulate do not form closed loops");
}

/// The signed distance of p from the line through a and b, in a type that cannot overflow.
long double heightAbove(Point const& a, Point const& b, Point const& p) {
    // Points a and b must differ, or the length below is zero. The result is positive when p lies
    // to the left of the direction from a to b.
    long double const ax = a.x(), ay = a.y(), dx = b.x() - ax, dy = b.y() - ay;
    return (dx * (p.y() - ay) - dy * (p.x() - ax)) / std::sqrt(dx * dx + dy * dy);
}

/// The point through which the crossing segments ab and cd are to be led.
Point crossingOf(Point const& a, Point const& b, Point const& c, Point const& d) {
    // The largest coordinate sets the scale of the tolerance: with coordinates up to 1000, an end
    // within about 1.4e-11 of the other line is taken as the crossing.
    double magnitude = std::numeric_limits<double>::min();
    for (Point const& end : {a, b, c, d})
        magnitude = std::max({magnitude, std::abs(end.x()), std::abs(end.y())});

    // A segment is bent only into pieces shorter than itself, so bending comes to an end.
    for (auto const& [end, from, to] :
         {std::tie(a, c, d), std::tie(b, c, d), std::tie(c, a, b), std::tie(d, a, b)})
        if (std::abs(heightAbove(from, to, end)) <= snapDistance * magnitude &&
            CGAL::has_smaller_distance_to_point(from, end, to) &&
            CGAL::has_smaller_distance_to_point(to, end, from))
            return end;

    long double const before = std::abs(heightAbove(c, d, a)), after = std::abs(heightAbove(c, d, b));
    // The crossing divides ab in the ratio of the distances of a and b from the line cd: with
    // distances 3 and 1, t is 0.75. The test for zero avoids 0 / 0 when both ends lie on the line.
    long double const t = before > 0 ? before / (before + after) : 0;
    auto const between = [t](long double from, long double to) {
        return static_cast<double>(from + t * (to - from));
    };
    return {between(a.x(), b.x()), between(a.y(), b.y())};
}

/// Cuts segments into pieces that meet only at their ends before CGAL sees them, and counts how often each
/// edge is walked. CGAL breaks ties between cocircular points by their coordinates, so its result is unique.
class Triangulator {
public:
    // The order matters. NaN would break the sorting in firstOccurrences, and checkClosed uses
    // segment ends as indexes without checking them. The points may be moved only after
    // firstOccurrences has read them.
    Triangulator(std::vector<Point2> points, std::vector<Segment> const& segments) {
        checkInput(points, segments);
        result_.firstOccurrence = firstOccurrences(points);
        result_.points = std::move(points);
        checkClosed(segments, result_.firstOccurrence);
        insertPoints();
    }

    bool hasRepeatedPoints() const { return repeatedPoints_; }
    bool hasArea() const { return cdt_.dimension() == 2; }

    /// Inserts a segment, unless it cannot become one new edge.
    bool insertWhole(Segment const& segment) {
        Piece const piece = pieceOf(segment);
        // The comparison of the ends comes first because firstObstacle needs two different
        // vertices. The last test refuses a segment that was already inserted, in either
        // direction.
        if (piece.from == piece.to || firstObstacle(piece) || walks_.count(keyOf(piece.from, piece.to)) != 0)
            return false;
        constrain(piece);
        return true;
    }

    /// Inserts a segment, cutting it and those that it crosses as needed.
    void insertInPieces(Segment const& segment) {
        // Works off a stack of pieces. Each cut puts shorter ones back, and these are tested again
        // from the start, since a rounded crossing can lead them past other vertices and edges.
        std::vector<Piece> pending{pieceOf(segment)};
        while (!pending.empty()) {
            Piece const piece = pending.back();
            pending.pop_back();
            if (piece.from == piece.to)
                continue;
            std::optional<Obstacle> const obstacle = firstObstacle(piece);
            if (!obstacle) {
                constrain(piece);
            } else if (auto const* vertex = std::get_if<Vertex>(&*obstacle)) {
                cut(piece, *vertex, pending);
            } else {
                // The crossed edge is released before the crossing is inserted, because the
                // rounded point may lie slightly off it. Its two halves then wait as pieces that
                // keep their own count.
                Piece const crossed = release(std::get<Cdt::Edge>(*obstacle));
                Vertex const crossing = insertCrossing(piece, crossed);
                cut(piece, crossing, pending);
                cut(crossed, crossing, pending);
            }
        }
    }

    PlanarTriangulation finish() {
        if (hasArea())
            markSides();
        for (Face const face : cdt_.finite_face_handles()) {
            Triangle triangle{face->vertex(0)->info(), face->vertex(1)->info(), face->vertex(2)->info()};
            // Rotating keeps the corners counter-clockwise, as in {5, 2, 7} to {2, 7, 5}, where
            // sorting them could reverse the triangle.
            std::rotate(triangle.begin(), std::min_element(triangle.begin(), triangle.end()), triangle.end());
            (face->info().side == Side::Inside ? result_.inside : result_.outside).push_back(triangle);
        }
        std::sort(result_.inside.begin(), result_.inside.end());
        std::sort(result_.outside.begin(), result_.outside.end());
        return std::move(result_);
    }

private:
    struct Piece {
        Vertex from;
        Vertex to;
        // How many times the given segments run along this piece. A cut hands the full count to
        // both halves.
        std::size_t walks;
    };
    /// A vertex that a piece passes through, or a constrained edge that it crosses.
    using Obstacle = std::variant<Vertex, Cdt::Edge>;

    static Segment keyOf(Vertex a, Vertex b) {
        return {std::min(a->info(), b->info()), std::max(a->info(), b->info())};
    }

    static void cut(Piece const& piece, Vertex at, std::vector<Piece>& pending) {
        // The part nearer the start is pushed last and so handled first. If the cut is at an end,
        // one part has no length, and insertInPieces drops it.
        pending.push_back({at, piece.to, piece.walks});
        pending.push_back({piece.from, at, piece.walks});
    }

    Piece pieceOf(Segment const& segment) const {
        auto const& first = result_.firstOccurrence;
        // Going through the first occurrence is necessary, since a repeated point has no vertex of
        // its own in vertices_.
        return {vertices_[first[segment[0]]], vertices_[first[segment[1]]], 1};
    }

    void insertPoints() {
        std::vector<Point> points;
        std::vector<std::size_t> order;
        for (auto const& [x, y] : result_.points) {
            // Only first occurrences are put in order, while points receives every point so that
            // the numbers in order index it directly.
            if (result_.firstOccurrence[points.size()] == points.size())
                order.push_back(points.size());
            points.emplace_back(x, y);
        }
        repeatedPoints_ = order.size() != points.size();
        // With fewer than three distinct points, or with all of them on one line, nothing is
        // inserted and hasArea stays false.
        if (order.size() < 3)
            return;
        using PointMap = CGAL::Pointer_property_map<Point>::type;
        CGAL::spatial_sort(order.begin(), order.end(),
                           CGAL::Spatial_sort_traits_adapter_2<Kernel, PointMap>(points.data()));

        // A proper triangle goes first: while all points are collinear, each insertion scans them all.
        auto const offLine = std::find_if(order.begin() + 2, order.end(), [&](std::size_t i) {
            return !CGAL::collinear(points[order[0]], points[order[1]], points[i]);
        });
        if (offLine == order.end())
            return;
        std::iter_swap(order.begin() + 2, offLine);

        vertices_.resize(points.size());
        Face near;
        for (std::size_t const i : order) {
            vertices_[i] = cdt_.insert(points[i], near);
            vertices_[i]->info() = i;
            // Neighbours in the spatial order lie close together, so a face at the last vertex is
            // a good place to start the next search.
            near = vertices_[i]->face();
        }
    }

    /// Walks along the piece through the triangles.
    std::optional<Obstacle> firstObstacle(Piece const& piece) const {
        auto const sideOf = [&](Vertex v) {
            return CGAL::orientation(piece.from->point(), piece.to->point(), v->point());
        };
        auto const reach = [&](Vertex v) {
            return v == piece.to ? std::nullopt : std::optional<Obstacle>(v);
        };

        Face face;
        int exit = 0; // the corner opposite the edge through which the piece leaves the face
        // Circles the start vertex until it finds the face into which the piece heads. An edge
        // that already joins both ends counts as a clear way, constrained or not.
        for (auto around = cdt_.incident_faces(piece.from);; ++around) {
            face = around;
            exit = face->index(piece.from);
            Vertex const right = face->vertex(Cdt::ccw(exit));
            Vertex const left = face->vertex(Cdt::cw(exit));
            if (right == piece.to || left == piece.to)
                return std::nullopt;
            // An infinite face is ruled out first, as its infinite vertex has no position to test.
            // Otherwise the piece enters the face only if it runs between the right and left
            // corners.
            if (cdt_.is_infinite(face) || sideOf(right) == CGAL::LEFT_TURN ||
                sideOf(left) == CGAL::RIGHT_TURN)
                continue;
            for (Vertex const corner : {right, left})
                if (sideOf(corner) == CGAL::COLLINEAR)
                    return reach(corner);
            break;
        }
        // Edges without a constraint do not stop the walk, because CGAL may replace them when the
        // piece is inserted.
        while (!face->is_constrained(exit)) {
            int const ahead = cdt_.mirror_index(face, exit);
            face = face->neighbor(exit);
            CGAL::Orientation const side = sideOf(face->vertex(ahead));
            if (side == CGAL::COLLINEAR)
                return reach(face->vertex(ahead));
            // If the corner ahead is to the left, the piece leaves between it and the right
            // corner, so the exit is opposite the left corner. The other case is the mirror image.
            exit = side == CGAL::LEFT_TURN ? Cdt::ccw(ahead) : Cdt::cw(ahead);
        }
        return Cdt::Edge(face, exit);
    }

    void constrain(Piece const& piece) {
        // A new entry starts at zero, which shows that the edge is not constrained yet. A second
        // segment along the same edge only raises the count.
        std::size_t& walks = walks_[keyOf(piece.from, piece.to)];
        if (walks == 0)
            cdt_.insert_constraint(piece.from, piece.to);
        walks += piece.walks;
    }

    Piece release(Cdt::Edge const& edge) {
        auto const& [face, corner] = edge;
        // The ends are read before the constraint is removed, since CGAL may then flip edges and
        // change this face.
        Vertex const from = face->vertex(Cdt::ccw(corner));
        Vertex const to = face->vertex(Cdt::cw(corner));
        cdt_.remove_constrained_edge(face, corner);
        return {from, to, walks_.extract(keyOf(from, to)).mapped()};
    }

    Vertex insertCrossing(Piece const& a, Piece const& b) {
        // Crossings that end up at an existing vertex count as well, so the bound holds for the
        // work done and not just for the points added.
        if (++crossings_ > maxCrossings)
            throw HostError("The segments to triangulate cross too often");
        Point const point = crossingOf(a.from->point(), a.to->point(), b.from->point(), b.to->point());
        Cdt::Locate_type type;
        int corner = 0;
        Face const face = cdt_.locate(point, type, corner, b.from->face());
        // crossingOf may have returned the end of a segment, or rounding may have hit some other
        // vertex. That vertex then serves as the crossing.
        if (type == Cdt::VERTEX)
            return face->vertex(corner);

        // The rounded point may fall on yet another constrained edge. That one is taken out and
        // put back as two halves with its count, or walks_ would lack the entries that
        // boundsDomain looks up.
        std::optional<Piece> third;
        if (type == Cdt::EDGE && face->is_constrained(corner))
            third = release({face, corner});
        // The starting face is asked for again because release may have changed the faces since
        // the search above.
        Vertex const vertex = cdt_.insert(point, b.from->face());
        // A crossing takes the next free number and is its own first occurrence. With 10 points
        // present it becomes point 10.
        vertex->info() = result_.points.size();
        result_.firstOccurrence.push_back(vertex->info());
        result_.points.push_back({point.x(), point.y()});
        if (third) {
            constrain({third->from, vertex, third->walks});
            constrain({vertex, third->to, third->walks});
        }
        return vertex;
    }

    bool boundsDomain(Face face, int corner) const {
        // Only an odd count separates inside from outside. The bridge of a keyhole is walked
        // twice, so both of its sides are alike.
        return face->is_constrained(corner) &&
               walks_.at(keyOf(face->vertex(Cdt::ccw(corner)), face->vertex(Cdt::cw(corner)))) % 2 == 1;
    }

    void markSides() {
        // Starts beyond the hull and spreads to all neighbours. A face is marked before it is
        // pushed, so it is pushed only once.
        std::vector<Face> pending{cdt_.infinite_face()};
        pending.back()->info().side = Side::Outside;
        while (!pending.empty()) {
            Face const face = pending.back();
            pending.pop_back();
            for (int corner = 0; corner < 3; ++corner) {
                Face const next = face->neighbor(corner);
                if (next->info().side != Side::Unknown)
                    continue;
                // The side changes exactly when the edge is a boundary: from outside across an
                // edge walked once is inside, and on across one walked twice is still inside.
                bool const inside = (face->info().side == Side::Inside) != boundsDomain(face, corner);
                next->info().side = inside ? Side::Inside : Side::Outside;
                pending.push_back(next);
            }
        }
    }

    PlanarTriangulation result_;
    Cdt cdt_;
    // Indexed by the number of an input point. Entries of repeated points stay empty, and
    // crossings are not listed.
    std::vector<Vertex> vertices_;
    // Holds an entry for each constrained edge, under its two point numbers with the lower one
    // first.
    std::map<Segment, std::size_t> walks_;
    std::size_t crossings_ = 0;
    bool repeatedPoints_ = false;
};

} // namespace

void appendLoop(std::vector<Segment>& segments, std::size_t first, std::size_t count) {
    // The remainder joins the last point to the first. A count of 1 gives a segment without
    // length, and a count of 0 never reaches the division.
    for (std::size_t i = 0; i < count; ++i)
        segments.push_back({first + i, first + (i + 1) % count});
}

PlanarTriangulation constrainedDelaunay(std::vector<Point2> points, std::vector<Segment> const& segments) {
    Triangulator triangulator(std::move(points), segments);
    // Without area there are no vertices for the segments to look up, so they are skipped and the
    // result has points but no triangles.
    if (triangulator.hasArea())
        for (Segment const& segment : segments)
            triangulator.insertInPieces(segment);
    return triangulator.finish();
}

std::optional<PlanarTriangulation> strictConstrainedDelaunay(std::vector<Point2> points,
                                                             std::vector<Segment> const& segments) {
    Triangulator triangulator(std::move(points), segments);
    // This must come before the segments are inserted, since insertWhole needs the vertices that
    // exist only when there is area. Invalid input has already raised an error in the constructor.
    if (triangulator.hasRepeatedPoints() || !triangulator.hasArea())
        return std::nullopt;
    for (Segment const& segment : segments)
        if (!triangulator.insertWhole(segment))
            return std::nullopt;
    return triangulator.finish();
}

} // namespace qarn2::cgeo
