#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

namespace meshkit {

/// A table with one item per column (a node's coordinates, an element's nodes), stored column after column.
///
/// It is a handle: copies and views share the storage and see each other's writes, and `copy()` gives
/// storage of its own. Indices are not checked.
template <class T>
class dense2D {
public:
    dense2D() = default;

    dense2D(std::size_t rows, std::size_t cols, T fill = T())
        : dense2D(rows, std::vector<T>(rows * cols, fill)) {}

    /// Takes over the values, which lie column after column.
    dense2D(std::size_t rows, std::vector<T> values)
        : rows_(rows), cols_(rows == 0 ? 0 : values.size() / rows), stride_(rows) {
        assert(rows_ * cols_ == values.size());
        auto const storage = std::make_shared<std::vector<T>>(std::move(values));
        first_ = {storage, storage->data()};
    }

    std::size_t rows() const { return rows_; }
    std::size_t cols() const { return cols_; }
    bool empty() const { return rows_ == 0 || cols_ == 0; }

    T& operator()(std::size_t row, std::size_t col) { return first_.get()[offset(row, col)]; }
    T const& operator()(std::size_t row, std::size_t col) const { return first_.get()[offset(row, col)]; }

    /// The first value. Columns follow one another without gaps, except in a view of some of the rows.
    T* data() { return first_.get(); }
    T const* data() const { return first_.get(); }

    dense2D row_view(std::size_t first, std::size_t count) const { return view(first, count, 0, cols_); }
    dense2D column_view(std::size_t first, std::size_t count) const { return view(0, rows_, first, count); }

    dense2D copy() const {
        if (stride_ == rows_)
            return {rows_, std::vector<T>(data(), data() + rows_ * cols_)};
        std::vector<T> values;
        values.reserve(rows_ * cols_);
        for (std::size_t col = 0; col < cols_; ++col)
            values.insert(values.end(), data() + col * stride_, data() + col * stride_ + rows_);
        return {rows_, std::move(values)};
    }

private:
    std::size_t offset(std::size_t row, std::size_t col) const {
        assert(row < rows_ && col < cols_);
        return col * stride_ + row;
    }

    dense2D view(std::size_t row, std::size_t rows, std::size_t col, std::size_t cols) const {
        assert(row + rows <= rows_ && col + cols <= cols_);
        dense2D result = *this;
        result.rows_ = rows;
        result.cols_ = cols;
        if (!result.empty())
            result.first_ = {first_, first_.get() + offset(row, col)};
        return result;
    }

    std::shared_ptr<T> first_;
    std::size_t rows_ = 0;
    std::size_t cols_ = 0;
    std::size_t stride_ = 0;
};

/// A list that shares its storage as `dense2D` does. The second parameter is part of the kit's type names
/// and has no effect here.
template <class T, int = 32>
class dense1D {
public:
    dense1D() = default;
    explicit dense1D(std::size_t size, T fill = T()) : values_(1, size, fill) {}
    explicit dense1D(std::vector<T> values) : values_(1, std::move(values)) {}
    dense1D(std::initializer_list<T> values) : values_(1, std::vector<T>(values)) {}

    std::size_t size() const { return values_.cols(); }
    bool empty() const { return values_.empty(); }

    T& operator[](std::size_t i) { return values_(0, i); }
    T const& operator[](std::size_t i) const { return values_(0, i); }

    T* begin() { return values_.data(); }
    T* end() { return begin() + size(); }
    T const* begin() const { return values_.data(); }
    T const* end() const { return begin() + size(); }

private:
    dense2D<T> values_;
};

/// In a list of node, element or patch numbers: none.
inline constexpr unsigned no_index = ~0u;

} // namespace meshkit
