/*
 * Holds the one instantiation of each cache that the header declares extern; a type listed there
 * but not here would leave its users unresolved at link time.
 */
#include <qarn2/sections/LRUCache.hpp>

namespace qarn2::geom {

template class LRUCache<int, double>;
template class LRUCache<std::vector<std::vector<Vector2_T<Numeric>>>, Closed2DGeometry::GeometricProperties>;
template class LRUCache<std::vector<std::vector<Vector2_T<Numeric>>>, std::pair<PolygonSet, bool>>;
template class LRUCache<std::vector<std::vector<double>>, Closed2DGeometry::GeometricProperties>;
template class LRUCache<std::vector<std::vector<double>>, std::pair<PolygonSet, bool>>;

} // namespace qarn2::geom
