/*
 * Gets the properties and the triangulation of a section from the host and remembers them. A
 * request turns its loops into a key, which serves both for the lookup and as the data sent to the
 * host. On a miss the key is packed into host arrays, the named host function is called, and its
 * outputs are read into plain C++ values. Every host array made on the way has an owner that frees
 * it, so the values must be read out before that owner goes.
 */
#include <qarn2/core/polygonUtilities.hpp>
#include <qarn2/host/runtime/HqCleaner.hpp>
#include <qarn2/host/runtime/hostFunctions.hpp>
#include <qarn2/host/runtime/hqArrayApi.hpp>
#include <qarn2/sections/LRUCache.hpp>
#include <qarn2/sections/hostAnswers.hpp>

namespace qarn2::geom::detail {
namespace {

namespace hq = matrix::detail::noninlined::hq_array_api;

using GeometricProperties = Closed2DGeometry::GeometricProperties;
using Triangulation = std::pair<PolygonSet, bool>;

/// For each loop, all its x coordinates and then all its y coordinates.
using CacheKey = std::vector<std::vector<double>>;

constexpr std::size_t cacheCapacity = 100000;

// The loops stay separate and in their order. The same polygon listed from another corner
// therefore has another key.
CacheKey loopsToCacheKey(std::vector<NumericLoop> const& loops) {
    CacheKey key(loops.size());
    std::transform(loops.begin(), loops.end(), key.begin(), loopToColumnMajor);
    return key;
}

bool isFinite(NumericLoop const& loop) {
    return std::all_of(loop.begin(), loop.end(), [](auto const& point) { return point.isFinite(); });
}

/// The remembered answer for these loops, or else that of `askHost`, which is given their key.
template <class Answer, class Ask>
Answer cachedAnswer(LRUCache<CacheKey, Answer>& cache, std::vector<NumericLoop> const& loops,
                    Ask const& askHost) {
    // Needed even if the cache is bypassed, because `askHost` takes its input from it.
    CacheKey const key = loopsToCacheKey(loops);
    // A NaN is neither below nor above any number, so its key would match those of sound sections.
    if (!std::all_of(loops.begin(), loops.end(), isFinite))
        return askHost(key);

    if (std::optional<Answer> known = cache.get(key))
        return std::move(*known);
    // Stored only once the host has answered, so an exception from `askHost` leaves the cache as
    // it was. An answer that calls the section invalid is still an answer and is stored like the
    // others.
    Answer answer = askHost(key);
    cache.put(key, answer);
    return answer;
}

/// A row of cells with one new array for each loop. The cleaner owns it.
template <class MakeArray>
hqArray_tag* cellPerLoop(zqf::HqCleaner& cleaner, CacheKey const& loops, MakeArray const& makeArray) {
    // Only the row is registered with the cleaner. The arrays of the loops are handed to its cells
    // and must not be registered as well, or they would have two owners.
    hqArray_tag* const cells = cleaner.addHqArray(hq::hqCreateCellMatrix(1, loops.size()));
    for (std::size_t i = 0; i < loops.size(); ++i)
        hq::hqSetCell(cells, i, makeArray(loops[i]));
    return cells;
}

/// The cleaner owns the outputs.
template <int NumOutputs>
std::array<hqArray_tag*, NumOutputs> callHost(zqf::HqCleaner& cleaner, char const* name,
                                              zqf::HostInputs const& inputs) {
    // The entries start as null pointers, so none is indeterminate before the host call fills
    // them.
    std::array<hqArray_tag*, NumOutputs> outputs{};
    zqf::detail::call_numora_no_rescoping(NumOutputs, outputs.data(), static_cast<int>(inputs.size()),
                                          inputs.data(), name, zqf::ErrorStackHandling::Propagate);
    zqf::detail::rescope_hqarrays(NumOutputs, outputs.data());
    for (hqArray_tag* const output : outputs)
        cleaner.addHqArray(output);
    return outputs;
}

// The values are listed in the member order of `GeometricProperties`, with the second moments as
// xx, yy, xy. The field names must match those in the host's record.
GeometricProperties readProperties(hqArray_tag const* record) {
    auto const number = [&](char const* name) {
        return zqf::hqarray_to_scalar_double(zqf::get_field(record, 0, name));
    };
    return {number("A"),
            {number("Cx"), number("Cy")},
            {number("Tx"), number("Ty")},
            {number("Ixx"), number("Iyy"), number("Ixy")},
            number("J"),
            zqf::hqarray_to_scalar_logical(zqf::get_field(record, 0, "isValid"))};
}

GeometricProperties askForProperties(CacheKey const& loops, std::size_t n) {
    zqf::HqCleaner cleaner;
    // Works because a key holds all x before all y: {x0, x1, x2, y0, y1, y2} becomes three rows of
    // x and y.
    auto const twoColumns = [](std::vector<double> const& loop) {
        return zqf::double_vector_to_hqarray(loop, 2);
    };
    zqf::HostInputs inputs{cellPerLoop(cleaner, loops, twoColumns), cleaner.createScalarLogical(false),
                           cleaner.createScalarDouble(0.0)};
    // The count is an optional fourth argument: for 0 the host is called with just three.
    if (n != 0)
        inputs.push_back(cleaner.createScalarDouble(static_cast<double>(n)));

    auto const [record] = callHost<1>(cleaner, "zelta.flexible.internal.computeSectionalProperties", inputs);
    // The record belongs to the cleaner, so its numbers are taken out here, before the cleaner is
    // destroyed on return.
    return readProperties(record);
}

/// A new column of doubles.
hqArray_tag* rangeToHqArray(double const* values, std::size_t count) {
    zqf::Dimension const shape = zqf::compute_matrix_dimension(count, 1);
    // The smart pointer frees the column if the conversion below throws. After `release` the
    // caller has to find it an owner.
    HqArrayPtr column(hq::hqCreateNumericMatrix(shape.m(), shape.n(), hqClassID::Double, hqComplexity::Real));
    hq::hqConvertBufferToType(values, count, column->data(), hqClassID::Double);
    return column.release();
}

std::vector<Vector3_T<Numeric>> readVertices(hqArray_tag const* matrix) {
    std::vector<double> coordinates;
    zqf::hqarray_to_double_vector(coordinates, matrix);
    // The matrix has two columns and arrives column by column, so the second half holds the y
    // coordinates. Of six numbers, vertex 1 takes numbers 1 and 4.
    std::vector<Vector3_T<Numeric>> vertices(coordinates.size() / 2);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {coordinates[i], coordinates[vertices.size() + i], 0.0};
    return vertices;
}

/// The host counts from 1. The range is tested first, since converting a double outside it may be undefined.
std::size_t vertexIndex(double number, std::size_t numVertices) {
    double const index = number - 1.0;
    // Written as a negated range test so that a NaN, for which both comparisons are false, is
    // rejected too. With three vertices, 3 gives index 2, while 0 and 4 throw.
    if (!(index >= 0.0 && index < static_cast<double>(numVertices)))
        throw PolygonSet::BadIndex();
    return static_cast<std::size_t>(index);
}

std::vector<PolygonSet::Face> readTriangles(hqArray_tag const* matrix, std::size_t numVertices) {
    std::vector<double> numbers;
    zqf::hqarray_to_double_vector(numbers, matrix);
    std::vector<PolygonSet::Face> triangles(numbers.size() / 3);
    // Here too the numbers come column by column: first the first corners of all triangles, then
    // the second ones, then the third. With four triangles, number 5 is the second corner of
    // triangle 1. Without triangles the body does not run, so the remainder never divides by zero.
    for (std::size_t i = 0; i < 3 * triangles.size(); ++i)
        triangles[i % triangles.size()].push_back(vertexIndex(numbers[i], numVertices));
    return triangles;
}

Triangulation askForTriangulation(CacheKey const& loops) {
    zqf::HqCleaner cleaner;
    // Axis 0 starts at the front of a loop's numbers and axis 1 halfway through, where its y
    // coordinates begin.
    auto const coordinates = [&](std::size_t axis) {
        return cellPerLoop(cleaner, loops, [&](std::vector<double> const& loop) {
            std::size_t const count = loop.size() / 2;
            return rangeToHqArray(loop.data() + axis * count, count);
        });
    };
    auto const [points, numbers, isValid] = callHost<3>(
        cleaner, "zelta.flexible.internal.triangulateCrossSection", {coordinates(0), coordinates(1)});

    // The vertices are read first, because their number is the limit for the indices in the
    // triangles.
    std::vector<Vector3_T<Numeric>> const vertices = readVertices(points);
    std::vector<PolygonSet::Face> const triangles = readTriangles(numbers, vertices.size());
    // The section lies in z = 0 and faces +z, so each triangle is given that normal instead of one
    // computed from its corners.
    std::vector<Vector3_T<Numeric>> const normals(triangles.size(), Vector3_T<Numeric>::K);
    return {PolygonSet(vertices, triangles, normals), zqf::hqarray_to_scalar_logical(isValid)};
}

} // namespace

GeometricProperties cachedSectionalProperties(std::vector<NumericLoop> const& loops, std::size_t n) {
    // Constructed on the first call and then shared by all callers. It is separate from the cache
    // of triangulations, so neither kind of answer pushes out the other.
    static LRUCache<CacheKey, GeometricProperties> cache(cacheCapacity);
    return cachedAnswer(cache, loops, [n](CacheKey const& key) { return askForProperties(key, n); });
}

Triangulation cachedCrossSectionTriangulation(std::vector<NumericLoop> const& loops) {
    static LRUCache<CacheKey, Triangulation> cache(cacheCapacity);
    return cachedAnswer(cache, loops, askForTriangulation);
}

} // namespace qarn2::geom::detail
