#pragma once

#include <qarn2/sections/Closed2DGeometry.hpp>
#include <qarn2/sections/Sharable.hpp>

#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>

namespace qarn2::geom {

/// A map of bounded size that forgets the least recently used entry when it is full. Any number of threads
/// may use it at once. An operation that throws changes nothing.
///
/// The keys' `operator<` must be a strict weak order, which rules out keys that hold a NaN.
///
/// Every member is public. Code that reads the fields must hold their locks as the operations do, the map's
/// before the list's, and code that changes them must hold both exclusively, as a `WriteLock` does.
template <class K, class V>
class LRUCache {
public:
    using KeyList = std::list<K>;
    using Entry = std::pair<V, typename KeyList::iterator>; ///< the value, and its key's place in the list

    LRUCache() = default;

    /// A cache of capacity 0 stores nothing.
    explicit LRUCache(std::size_t capacity) : maxEntries(capacity) {}

    /// Adds the entry as the most recently used. A key that is present keeps its value and its place.
    void put(K const& key, V const& value) {
        WriteLock const lock(*this);
        auto& entries = entryMap.data;
        auto& keys = keyList.data;
        if (maxEntries == 0 || entries.count(key) != 0)
            return;

        // Both copies are made before anything is removed, since either may throw.
        KeyList newest(1, key);
        entries.emplace(key, Entry(value, newest.begin()));
        keys.splice(keys.begin(), newest);
        if (entries.size() > maxEntries) {
            entries.erase(keys.back());
            keys.pop_back();
        }
    }

    /// A copy of the key's value, if it is present. That counts as a use.
    std::optional<V> get(K const& key) const {
        WriteLock const lock(*this);
        auto const found = entryMap.data.find(key);
        if (found == entryMap.data.end())
            return std::nullopt;

        auto const& [value, position] = found->second;
        std::optional<V> copy(value);
        keyList.data.splice(keyList.data.begin(), keyList.data, position);
        return copy;
    }

    /// Does not count as a use.
    bool contains(K const& key) const {
        std::shared_lock const lock(entryMap.mutex);
        return entryMap.data.count(key) != 0;
    }

    std::size_t size() const {
        std::shared_lock const lock(entryMap.mutex);
        return entryMap.data.size();
    }

    std::size_t capacity() const { return maxEntries; }

    /// Returns true.
    bool clear() {
        WriteLock const lock(*this);
        keyList.data.clear();
        entryMap.data.clear();
        return true;
    }

    /// Holds both locks. Always taking the map's first rules out a deadlock.
    struct WriteLock {
        explicit WriteLock(LRUCache const& cache) : map(cache.entryMap.mutex), list(cache.keyList.mutex) {}

        std::lock_guard<boost::shared_mutex> map;
        std::lock_guard<boost::shared_mutex> list;
    };

    mutable Sharable<KeyList> keyList; ///< the most recently used first
    mutable Sharable<std::map<K, Entry>> entryMap;
    std::size_t const maxEntries = 10000;
};

extern template class LRUCache<int, double>;
extern template class LRUCache<std::vector<std::vector<Vector2_T<Numeric>>>,
                               Closed2DGeometry::GeometricProperties>;
extern template class LRUCache<std::vector<std::vector<Vector2_T<Numeric>>>, std::pair<PolygonSet, bool>>;
extern template class LRUCache<std::vector<std::vector<double>>, Closed2DGeometry::GeometricProperties>;
extern template class LRUCache<std::vector<std::vector<double>>, std::pair<PolygonSet, bool>>;

} // namespace qarn2::geom
