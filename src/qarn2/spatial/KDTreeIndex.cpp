/*
 * Instantiates the index for both data layouts, matching the header's `extern template`
 * declarations.
 */
#include <qarn2/spatial/KDTreeIndexBuild.hpp>
#include <qarn2/spatial/KDTreeIndexSearch.hpp>

namespace krl_kdtree {

template class KDTreeIndex<L2, ColumnDataAccess<double>>;
template class KDTreeIndex<L2, RowDataAccess<double>>;

} // namespace krl_kdtree
