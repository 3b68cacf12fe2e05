/*
 * Maintains a mesh as parallel lists in which a face and its normal share an index. `addFace`
 * checks a face, settles its unit normal and hands both to `appendFace`, which keeps the lists
 * aligned; `merge` goes there directly with shifted indices. Two constructors fill the lists
 * unchecked, so the lengths may differ, and code that reads normals has to test for that first.
 */
#include <qarn2/core/PolygonSet.hpp>
#include <qarn2/core/polygonUtilities.hpp>

namespace qarn2::geom {
namespace {

// `auto&` keeps the constness of the list, so one helper serves both the readers and the methods
// that assign through the result.
template <class List>
auto& checkedItem(List& list, std::size_t i) {
    if (i >= list.size())
        throw PolygonSet::BadIndex();
    return list[i];
}

// Inserting a vector's own range into itself is undefined, because growth invalidates the
// iterators. The copy has another address, so the inner call takes the other branch and the
// recursion ends there.
template <class T>
void append(std::vector<T>& list, std::vector<T> const& items) {
    if (&list == &items)
        append(list, std::vector<T>(items));
    else
        list.insert(list.end(), items.begin(), items.end());
}

} // namespace

PolygonSet::PolygonSet(std::vector<Vector3_T<Numeric>> const& vertices) : vertices_(vertices) {}

PolygonSet::PolygonSet(std::vector<Vector3_T<Numeric>> const& vertices, std::vector<Face> const& faces)
    : vertices_(vertices) {
    faces_.reserve(faces.size());
    faceNormals_.reserve(faces.size());
    for (Face const& face : faces)
        addFace(face);
}

PolygonSet::PolygonSet(std::vector<Vector3_T<Numeric>> const& vertices, std::vector<Face> const& faces,
                       std::vector<Vector3_T<Numeric>> const& normals)
    : vertices_(vertices) {
    // Checked before the loop, which reads `normals[i]` for each face index.
    if (normals.size() != faces.size())
        throw BadParams();
    faces_.reserve(faces.size());
    faceNormals_.reserve(faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i)
        addFace(faces[i], normals[i]);
}

PolygonSet::PolygonSet(std::vector<Vector3_T<Numeric>>&& vertices, std::vector<Face>&& faces,
                       std::vector<Vector3_T<Numeric>>&& faceNormals)
    : vertices_(std::move(vertices)), faces_(std::move(faces)), faceNormals_(std::move(faceNormals)) {}

PolygonSet::PolygonSet(std::vector<Vector3_T<Numeric>> const& vertices,
                       std::vector<Vector3_T<Numeric>> const& vertexNormals, std::vector<Face> const& faces)
    : vertices_(vertices), vertexNormals_(vertexNormals), faces_(faces) {}

Vector3_T<Numeric> const& PolygonSet::vertex(std::size_t i) const {
    return checkedItem(vertices_, i);
}

Vector3_T<Numeric> const& PolygonSet::vertexNormal(std::size_t i) const {
    return checkedItem(vertexNormals_, i);
}

PolygonSet::Face const& PolygonSet::face(std::size_t i) const {
    return checkedItem(faces_, i);
}

Vector3_T<Numeric> const& PolygonSet::faceNormal(std::size_t i) const {
    // A constructor that takes lists over may leave more normals than faces. Such a surplus
    // belongs to no face and is refused here; the check below catches a missing normal.
    if (i >= numFaces())
        throw BadIndex();
    return checkedItem(faceNormals_, i);
}

bool PolygonSet::isTriangulated() const {
    return std::all_of(faces_.begin(), faces_.end(), [](Face const& face) { return face.size() <= 3; });
}

// The length is tested first because `max_element` of an empty face gives an end iterator that
// must not be dereferenced. The largest index then speaks for all: with 4 vertices, {0, 1, 4}
// throws since 4 >= 4. Repeated indices pass.
void PolygonSet::sanityCheckFace(Face const& face) const {
    if (face.size() < 3)
        throw BadVertexSequence();
    if (*std::max_element(face.begin(), face.end()) >= numVertices())
        throw BadIndex();
}

// Surplus normals are accepted, since callers read them by face index.
void PolygonSet::requireFaceNormals() const {
    if (faceNormals_.size() < faces_.size())
        throw BadIndex();
}

bool PolygonSet::operator==(PolygonSet const& other) const {
    return vertices_ == other.vertices_ && vertexNormals_ == other.vertexNormals_ && faces_ == other.faces_ &&
           faceNormals_ == other.faceNormals_;
}

void PolygonSet::addVertex(Vector3_T<Numeric> const& position) {
    vertices_.push_back(position);
}

void PolygonSet::addVertices(std::vector<Vector3_T<Numeric>> const& positions) {
    append(vertices_, positions);
}

void PolygonSet::replaceVertex(std::size_t i, Vector3_T<Numeric> const& position) {
    checkedItem(vertices_, i) = position;
}

void PolygonSet::vertices(std::vector<Vector3_T<Numeric>> const& positions) {
    vertices_ = positions;
    // Old faces hold indices into the replaced list, so they go, and their normals with them.
    faces_.clear();
    faceNormals_.clear();
}

// The normal is found before anything is stored, so a face without area leaves the set unchanged.
std::size_t PolygonSet::addFace(Face const& face) {
    sanityCheckFace(face);
    std::vector<Vector3_T<Numeric>> corners;
    corners.reserve(face.size());
    for (std::size_t const index : face)
        corners.push_back(vertices_[index]);
    Vector3_T<Numeric> normal;
    if (!detail::polygonNormal(corners, normal))
        throw UndefinedNormal();
    return appendFace(face, normal);
}

std::size_t PolygonSet::addFace(Face const& face, Vector3_T<Numeric> const& normal) {
    sanityCheckFace(face);
    // A zero vector has no direction for `unit` to keep.
    if (normal == Vector3_T<Numeric>())
        throw UndefinedNormal();
    return appendFace(face, normal.unit());
}

// Both arguments are taken by value, because they may come from the lists that are resized here.
// With 3 faces and 5 normals, the last 2 normals are cut and the new one becomes the fourth. With
// 2 faces and no normals, the new normal is dropped, as it would otherwise land at index 0.
std::size_t PolygonSet::appendFace(Face face, Vector3_T<Numeric> unitNormal) {
    // An unchecked constructor may have left too few normals or too many. None must pass for another face's.
    if (faceNormals_.size() >= faces_.size()) {
        faceNormals_.resize(faces_.size());
        faceNormals_.push_back(unitNormal);
    }
    faces_.push_back(std::move(face));
    return numFaces();
}

void PolygonSet::replaceFace(std::size_t i, Face const& face) {
    sanityCheckFace(face);
    checkedItem(faces_, i) = face;
}

void PolygonSet::transform(Transform3_T<Numeric> const& motion) {
    // The identity returns early, so the stored numbers undergo no rounding.
    if (motion == Transform3_T<Numeric>())
        return;
    for (auto& vertex : vertices_)
        vertex = motion.xformPoint(vertex);
    for (auto& normal : faceNormals_)
        normal = motion.xformDir(normal);
}

void PolygonSet::scale(double factor) {
    // Written as a negation so that NaN, for which every comparison is false, is refused as well.
    if (!(factor > 0) || !std::isfinite(factor))
        throw BadParams();
    if (factor == 1)
        return;
    // A uniform positive factor leaves directions alone, so the face normals need no update.
    for (auto& vertex : vertices_)
        vertex *= factor;
}

// The factors are a copy, since they may be one of the vertices being scaled.
void PolygonSet::scale(Vector3_T<Numeric> factors) {
    if (!(factors > Vector3_T<Numeric>()) || !factors.isFinite())
        throw BadParams();
    for (auto& vertex : vertices_)
        vertex *= factors;
    // Normals follow the inverse transpose, here multiplied by the determinant.
    Vector3_T<Numeric> const cofactors = factors.roll(-1) * factors.roll(1);
    // Factors (1, 2, 4) give cofactors (8, 4, 2), so a normal along (1, 1, 0) turns to (8, 4, 0),
    // about (0.894, 0.447, 0) at unit length.
    for (auto& normal : faceNormals_)
        normal = (cofactors * normal).unit();
}

void PolygonSet::merge(PolygonSet const& other) {
    // Both sets are checked before either list grows, so a throw here changes nothing.
    requireFaceNormals();
    other.requireFaceNormals();
    // Both counts are taken before anything is appended, so merging a set with itself doubles it
    // once and ends. If this set has 8 vertices, the other's face {0, 1, 2} becomes {8, 9, 10}.
    std::size_t const firstVertex = numVertices();
    std::size_t const addedFaces = other.numFaces();
    append(vertices_, other.vertices_);
    for (std::size_t i = 0; i < addedFaces; ++i) {
        Face face = other.faces_[i];
        for (std::size_t& index : face)
            index += firstVertex;
        appendFace(std::move(face), other.faceNormals_[i]);
    }
}

} // namespace qarn2::geom
