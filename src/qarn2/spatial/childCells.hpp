#pragma once

/// Operations on the cells of any tree whose cells have eight child slots named `children`.

#include <algorithm>
#include <array>
#include <memory>

namespace qarn2::geom {

template <class Cell>
using ChildSlots = std::array<std::shared_ptr<Cell>, 8>;

/// The number of slots that are not null.
template <class Cell>
int countChildCells(Cell const& cell) {
    return static_cast<int>(
        std::count_if(cell.children.begin(), cell.children.end(), [](auto const& child) { return !!child; }));
}

/// Copies the children, in order, to the first `count` slots of `children`.
template <class Cell>
void collectChildCells(Cell const& cell, ChildSlots<Cell>& children, int& count) {
    count = 0;
    for (auto const& child : cell.children)
        if (child)
            children[count++] = child;
}

/// Adds the number of cells below this one to the counter.
template <class Cell, class Counter>
void addDescendantCount(Cell const& cell, Counter& count) {
    for (auto const& child : cell.children)
        if (child)
            addDescendantCount(*child, ++count);
}

/// Counts the cell and all below it.
template <class Cell>
std::size_t countCells(Cell const& cell) {
    std::size_t count = 1;
    addDescendantCount(cell, count);
    return count;
}

} // namespace qarn2::geom
