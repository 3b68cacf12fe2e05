/*
 * Keeps copied B-reps independent of one another and applies operations across the three lists.
 * Copy assignment runs through copy construction, and that through the cloning constructor, so
 * deep copying rests on one helper. Moving and scaling share one traversal, while the volume comes
 * from merging the surfaces' meshes into one polyhedron.
 */
#include <qarn2/core/BRep.hpp>

namespace qarn2::geom {
namespace {

// Clones keep their order, so an index means the same feature in both lists. Pointers are
// dereferenced untested, so none may be null.
template <class T>
std::vector<std::shared_ptr<T>> cloneAll(std::vector<std::shared_ptr<T>> const& features) {
    std::vector<std::shared_ptr<T>> clones;
    clones.reserve(features.size());
    for (auto const& feature : features)
        clones.push_back(feature->clone());
    return clones;
}

// Compares the features, not their pointers, so a clone can equal its source. Given both ends,
// `std::equal` returns false for lists of different length.
template <class T>
bool equalFeatures(std::vector<std::shared_ptr<T>> const& a, std::vector<std::shared_ptr<T>> const& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](auto const& x, auto const& y) { return *x == *y; });
}

} // namespace

BRep::BRep(std::vector<BRepPoint>&& points, std::vector<std::shared_ptr<BRepCurve>>&& curves,
           std::vector<std::shared_ptr<BRepSurface>>&& surfaces)
    : points_(std::move(points)), curves_(std::move(curves)), surfaces_(std::move(surfaces)) {}

BRep::BRep(std::vector<BRepPoint> const& points, std::vector<std::shared_ptr<BRepCurve>> const& curves,
           std::vector<std::shared_ptr<BRepSurface>> const& surfaces)
    : points_(points), curves_(cloneAll(curves)), surfaces_(cloneAll(surfaces)) {}

BRep::BRep(std::vector<std::shared_ptr<BRepSurface>> const& surfaces) : surfaces_(cloneAll(surfaces)) {}

BRep::BRep(BRep const& other) : BRep(other.points_, other.curves_, other.surfaces_) {}

BRep& BRep::operator=(BRep const& other) {
    // The copy is complete before anything here is replaced, so a clone that throws leaves this
    // B-rep as it was. The temporary selects the move assignment, so this does not recurse.
    if (this != &other)
        *this = BRep(other);
    return *this;
}

// The new point's index is the result less one: the first point added returns 1 and is point 0.
std::size_t BRep::addPoint(BRepPoint const& point) {
    points_.push_back(point);
    return points_.size();
}

std::size_t BRep::addCurve(BRepCurve const& curve) {
    curves_.push_back(curve.clone());
    return curves_.size();
}

std::size_t BRep::addSurface(BRepSurface const& surface) {
    surfaces_.push_back(surface.clone());
    return surfaces_.size();
}

template <class Change>
void BRep::changeEveryFeature(Change const& change) {
    for (BRepPoint& point : points_)
        change(point);
    for (auto const& curve : curves_)
        change(*curve);
    for (auto const& surface : surfaces_)
        change(*surface);
}

void BRep::transform(Transform3_T<Traced> const& motion) {
    // A copy, since the argument may be the placement of one of the features.
    changeEveryFeature([motion](Feature& feature) { feature.transform(motion); });
}

void BRep::scale(TracedValue<double> const& factor) {
    changeEveryFeature([&](Feature& feature) { feature.scale(factor); });
}

bool BRep::isTriangulated() const {
    return std::all_of(surfaces_.begin(), surfaces_.end(),
                       [](auto const& surface) { return surface->isTriangulated(); });
}

bool BRep::operator==(BRep const& other) const {
    return points_ == other.points_ && equalFeatures(curves_, other.curves_) &&
           equalFeatures(surfaces_, other.surfaces_);
}

LumpedDistribution<Traced> BRep::volumeDistribution(int resolution) const {
    PolygonSet polyhedron;
    // The binding set is empty, so no parameter has a value here. `merge` throws `BadIndex` for a
    // mesh with fewer normals than faces.
    for (auto const& surface : surfaces_)
        polyhedron.merge(surface->polygonSet(BindingSet(), resolution));
    return polyhedron.volumeDistribution();
}

} // namespace qarn2::geom
