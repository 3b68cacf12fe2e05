#pragma once

#include <qarn2/host/math/Quaternion.hpp>

namespace math3d {

/// A rigid transform, of `Traced` or `Numeric` coordinates: a rotation, and after it a translation.
template <class Tag>
class Transform3_T {
public:
    /// The identity.
    Transform3_T() = default;
    explicit Transform3_T(Vector3_T<Tag> translation) : translation_(std::move(translation)) {}
    Transform3_T(Quaternion_T<Tag> rotation, Vector3_T<Tag> translation)
        : rotation_(std::move(rotation)), translation_(std::move(translation)) {}

    /// Numeric only: the value of a traced transform.
    Transform3_T(Transform3_T<Traced> const& transform, zq_math::comp_trace::BindingSet const& bindings)
        : Transform3_T(detail::evaluate(transform, bindings)) {}

    Quaternion_T<Tag> const& rotation() const { return rotation_; }
    Vector3_T<Tag> const& translation() const { return translation_; }

    /// The transform that applies `first`, and this one after it.
    Transform3_T compose(Transform3_T const& first) const {
        return {rotation_.compose(first.rotation_), xformPoint(first.translation_)};
    }

    Vector3_T<Tag> xformPoint(Vector3_T<Tag> const& point) const { return xformDir(point) + translation_; }
    Vector3_T<Tag> xformDir(Vector3_T<Tag> const& direction) const { return rotation_.rotate(direction); }
    Vector3_T<Tag> xformDirK() const { return xformDir(Vector3_T<Tag>::K); }

    /// Numeric only, and exact.
    bool operator==(Transform3_T const& other) const {
        return rotation_.scalar() == other.rotation_.scalar() &&
               rotation_.vector() == other.rotation_.vector() && translation_ == other.translation_;
    }

    /// Traced only.
    bool isOperationallyEqual(Transform3_T const& other) const {
        zq_math::comp_trace::Comparer comparer;
        return rotation_.scalar().isOperationallyEqual(other.rotation_.scalar(), comparer) &&
               rotation_.vector().isOperationallyEqual(other.rotation_.vector(), comparer) &&
               translation_.isOperationallyEqual(other.translation_, comparer);
    }
    Transform3_T<Numeric> evaluate(zq_math::comp_trace::Evaluator& evaluator) const {
        return {{rotation_.scalar().evaluate(evaluator), rotation_.vector().evaluate(evaluator)},
                translation_.evaluate(evaluator)};
    }

private:
    Quaternion_T<Tag> rotation_;
    Vector3_T<Tag> translation_;
};

} // namespace math3d
