#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

/// What the elements of a host array are. No array is of the class `Unknown`.
enum class hqClassID { Unknown, Double, Logical, Cell, Struct };

class hqArray_tag;

/// Owns a host array. Converts to a `std::shared_ptr` where the array has several owners.
using HqArrayPtr = std::unique_ptr<hqArray_tag>;

/// An array that is exchanged with the host: a matrix of doubles, a matrix of cells that own further arrays,
/// one logical value, or one record of named fields. Matrices are stored column after column.
///
/// Every access is checked, and raises a `qarn2::HostError` that says what was expected and what was found.
class hqArray_tag {
public:
    /// A matrix of zeros.
    static HqArrayPtr doubleMatrix(std::size_t rows, std::size_t columns);
    /// A matrix of the given values, which must fill whole columns.
    static HqArrayPtr doubleMatrix(std::vector<double> values, std::size_t columns);
    static HqArrayPtr doubleScalar(double value);
    static HqArrayPtr logicalScalar(bool value);
    /// A matrix of cells that hold nothing yet.
    static HqArrayPtr cellMatrix(std::size_t rows, std::size_t columns);
    /// A record that has no fields yet.
    static HqArrayPtr record();

    hqClassID classId() const;
    std::size_t rows() const { return rows_; }
    std::size_t columns() const { return columns_; }
    std::size_t size() const { return rows_ * columns_; }

    /// The values of a double matrix.
    std::vector<double> const& doubles() const;
    double* data();
    double at(std::size_t row, std::size_t column) const;
    /// Raises unless this is a double matrix that is empty or has so many columns.
    void requireColumns(std::size_t columns) const;

    bool logical() const;

    hqArray_tag const& cell(std::size_t index) const;
    void setCell(std::size_t index, HqArrayPtr value);

    hqArray_tag const& field(std::string const& name) const;
    void setField(std::string const& name, HqArrayPtr value);

private:
    using Cells = std::vector<HqArrayPtr>;
    using Fields = std::map<std::string, HqArrayPtr>;
    using Content = std::variant<std::vector<double>, bool, Cells, Fields>; // in the order of hqClassID

    hqArray_tag(std::size_t rows, std::size_t columns, Content content);
    void requireClass(hqClassID expected) const;
    void requireCell(std::size_t index) const;

    std::size_t rows_;
    std::size_t columns_;
    Content content_;
};
