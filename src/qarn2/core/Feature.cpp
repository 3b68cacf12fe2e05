/*
 * Supplies the name comparison on which derived features build their equality.
 */
#include <qarn2/core/Feature.hpp>

namespace qarn2::geom {

Feature::~Feature() = default;

bool Feature::operator==(Feature const& other) const {
    return name_ == other.name_;
}

} // namespace qarn2::geom
