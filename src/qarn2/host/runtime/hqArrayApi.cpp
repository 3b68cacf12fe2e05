#include <qarn2/host/runtime/Exception.hpp>
#include <qarn2/host/runtime/hqArrayApi.hpp>

#include <algorithm>

using qarn2::HostError;

namespace matrix::detail::noninlined::hq_array_api {
namespace {

void requireNumeric(hqClassID classId) {
    if (classId != hqClassID::Double)
        throw HostError("The only numeric class of host arrays is double");
}

} // namespace

hqArray_tag* hqCreateDoubleMatrix(std::size_t rows, std::size_t columns, hqComplexity) {
    return hqArray_tag::doubleMatrix(rows, columns).release();
}

hqArray_tag* hqCreateNumericMatrix(std::size_t rows, std::size_t columns, hqClassID classId,
                                   hqComplexity complexity) {
    requireNumeric(classId);
    return hqCreateDoubleMatrix(rows, columns, complexity);
}

hqArray_tag* hqCreateCellMatrix(std::size_t rows, std::size_t columns) {
    return hqArray_tag::cellMatrix(rows, columns).release();
}

void hqSetCell(hqArray_tag* cells, std::size_t index, hqArray_tag* value) {
    HqArrayPtr owned(value);
    zqf::required(cells);
    cells->setCell(index, std::move(owned));
}

std::size_t hqGetElementSize(hqArray_tag const* array) {
    requireNumeric(zqf::required(array).classId());
    return sizeof(double);
}

void hqConvertBufferToType(double const* values, std::size_t count, void* storage, hqClassID classId) {
    requireNumeric(classId);
    std::copy_n(values, count, static_cast<double*>(storage));
}

} // namespace matrix::detail::noninlined::hq_array_api

namespace zqf {

Dimension compute_matrix_dimension(std::size_t count, std::size_t columns) {
    return {columns == 0 ? 0 : count / columns, columns};
}

hqArray_tag* double_vector_to_hqarray(std::vector<double> const& values, std::size_t columns) {
    return hqArray_tag::doubleMatrix(values, columns).release();
}

void hqarray_to_double_vector(std::vector<double>& values, hqArray_tag const* array) {
    values = required(array).doubles();
}

double hqarray_to_scalar_double(hqArray_tag const* array) {
    std::vector<double> const& values = required(array).doubles();
    if (values.size() != 1)
        throw HostError("Expected a scalar host array, but it has " + std::to_string(values.size()) +
                        " elements");
    return values.front();
}

bool hqarray_to_scalar_logical(hqArray_tag const* array) {
    return required(array).logical();
}

hqArray_tag const* get_field(hqArray_tag const* array, std::size_t element, std::string const& name) {
    hqArray_tag const& field = required(array).field(name);
    if (element != 0)
        throw HostError("The host array has no element " + std::to_string(element));
    return &field;
}

hqArray_tag const& required(hqArray_tag const* array) {
    if (!array)
        throw HostError("Expected a host array, but there is none");
    return *array;
}

} // namespace zqf
