#pragma once

/// The host's interface to its arrays. A function that returns a pointer to a non-const array hands that
/// array to the caller, who gives it to a `zqf::HqCleaner`, an `HqArrayPtr` or a cell. A null pointer, a
/// wrong class and a wrong size each raise a `qarn2::HostError`.

#include <qarn2/host/runtime/hqArray.hpp>

/// The embedded host has no complex arrays.
enum class hqComplexity { Real };

namespace matrix::detail::noninlined::hq_array_api {

/// A matrix of zeros.
hqArray_tag* hqCreateDoubleMatrix(std::size_t rows, std::size_t columns, hqComplexity complexity);

/// A matrix of zeros. `Double` is the only numeric class.
hqArray_tag* hqCreateNumericMatrix(std::size_t rows, std::size_t columns, hqClassID classId,
                                   hqComplexity complexity);

hqArray_tag* hqCreateCellMatrix(std::size_t rows, std::size_t columns);

/// Takes over the value, also when it raises. The index counts from 0.
void hqSetCell(hqArray_tag* cells, std::size_t index, hqArray_tag* value);

/// The bytes that one element of a numeric array takes.
std::size_t hqGetElementSize(hqArray_tag const* array);

/// Writes `count` values to the storage of a numeric array of the given class.
void hqConvertBufferToType(double const* values, std::size_t count, void* storage, hqClassID classId);

} // namespace matrix::detail::noninlined::hq_array_api

namespace zqf {

/// The shape of a matrix: m rows and n columns.
class Dimension {
public:
    Dimension(std::size_t m, std::size_t n) : m_(m), n_(n) {}
    std::size_t m() const { return m_; }
    std::size_t n() const { return n_; }

private:
    std::size_t m_;
    std::size_t n_;
};

/// The largest matrix of so many columns that `count` values fill.
Dimension compute_matrix_dimension(std::size_t count, std::size_t columns);

/// A matrix that holds the values column after column. They must fill whole columns.
hqArray_tag* double_vector_to_hqarray(std::vector<double> const& values, std::size_t columns);

/// Replaces the vector's content by the values of a double matrix, column after column.
void hqarray_to_double_vector(std::vector<double>& values, hqArray_tag const* array);

double hqarray_to_scalar_double(hqArray_tag const* array);
bool hqarray_to_scalar_logical(hqArray_tag const* array);

/// A field of a record, which keeps owning it. A record has only the element 0.
hqArray_tag const* get_field(hqArray_tag const* array, std::size_t element, std::string const& name);

/// The array behind a pointer that must not be null.
hqArray_tag const& required(hqArray_tag const* array);

} // namespace zqf
