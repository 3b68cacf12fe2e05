#pragma once

#include <limits>
#include <set>
#include <vector>

namespace krl_kdtree::detail {

/// A point's number and its squared distance from a query.
template <class T>
struct DistIndex {
    T dist;
    std::size_t index;
};

/// The order of results: the nearest first, and of equally near ones the larger number first.
template <class T>
bool compareDistIndex(DistIndex<T> const& a, DistIndex<T> const& b) {
    return a.dist < b.dist || (a.dist == b.dist && a.index > b.index);
}

template <class T>
using DistIndexOrder = bool (*)(DistIndex<T> const&, DistIndex<T> const&);

/// Collects the points that one search offers, and tells the search what is still worth visiting.
template <class T>
class ResultSet {
public:
    virtual ~ResultSet() = default;

    virtual bool full() const = 0;

    /// Whether a point at exactly the worst distance is still accepted.
    virtual bool equalDistancesAllowed() const = 0;

    virtual void clear() = 0;

    /// Whether a subtree whose points are at least `dist` times `factor` away needs a visit.
    virtual bool isCandidate(T dist, T factor) const = 0;

    /// Returns whether the point was accepted.
    virtual bool addNeighbor(std::size_t index, T dist) = 0;

    /// The distance of the last entry of a full set, and until then the largest finite value.
    virtual T worstDistance() const = 0;

    /// Replaces the lists by the first n entries, or by all of them for n = 0.
    virtual void copyResults(std::vector<std::size_t>& indices, std::vector<T>& distances,
                             std::size_t n) const = 0;
};

/// A result set that holds each entry once, in the order of `compareDistIndex`.
template <class T, class Compare = DistIndexOrder<T>>
class UniqueResultSet : public ResultSet<T> {
public:
    bool full() const override { return fullFlag_; }
    bool equalDistancesAllowed() const override { return allowEqual_; }
    bool isCandidate(T dist, T factor) const override { return worstDist_ >= dist * factor; }
    T worstDistance() const override { return worstDist_; }

    void copyResults(std::vector<std::size_t>& indices, std::vector<T>& distances,
                     std::size_t n) const override {
        indices.clear();
        distances.clear();
        for (auto const& [dist, index] : entries_) {
            indices.push_back(index);
            distances.push_back(dist);
            if (indices.size() == n)
                break;
        }
    }

protected:
    explicit UniqueResultSet(bool allowEqual) : allowEqual_(allowEqual) {}

    T worstDist_ = std::numeric_limits<T>::max();
    std::set<DistIndex<T>, Compare> entries_{Compare(compareDistIndex<T>)};
    bool fullFlag_ = false;
    bool allowEqual_;
};

/// Keeps the first `maxNeighbors` of the entries that it has accepted.
template <class T, class Compare = DistIndexOrder<T>>
class KNNUniqueResultSet final : public UniqueResultSet<T, Compare> {
public:
    KNNUniqueResultSet(std::size_t maxNeighbors, bool allowEqual)
        : UniqueResultSet<T, Compare>(allowEqual), maxNeighbors_(maxNeighbors) {}

    void clear() override {
        this->entries_.clear();
        this->fullFlag_ = false;
        this->worstDist_ = std::numeric_limits<T>::max();
    }

    bool isCandidate(T dist, T factor) const override { return isNearEnough(dist * factor) || !this->full(); }

    bool addNeighbor(std::size_t index, T dist) override {
        if (maxNeighbors_ == 0 || !isNearEnough(dist))
            return false;
        auto& entries = this->entries_;
        entries.insert({dist, index});
        if (entries.size() > maxNeighbors_)
            entries.erase(std::prev(entries.end()));
        if (entries.size() == maxNeighbors_) {
            this->fullFlag_ = true;
            this->worstDist_ = entries.rbegin()->dist;
        }
        return true;
    }

private:
    bool isNearEnough(T dist) const {
        return dist < this->worstDist_ || (dist == this->worstDist_ && this->allowEqual_);
    }

    std::size_t maxNeighbors_;
};

} // namespace krl_kdtree::detail
