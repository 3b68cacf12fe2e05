#pragma once

#include <qarn2/core/hostTypes.hpp>

#include <string>

namespace qarn2::geom {

/// The root of the named elements of a B-rep: points, curves and surfaces.
///
/// A feature offers a canonical point, direction and length, each with a display name, from which a user
/// builds frames: a circle offers its centre, axis and radius. One that it lacks is zero.
class Feature {
public:
    QARN2_DECLARE_EXCEPTION(BadParams);

    Feature() = default;
    explicit Feature(std::u16string const& name) : name_(name) {}
    virtual ~Feature();

    /// Empty for an unnamed feature.
    std::u16string const& name() const { return name_; }
    void name(std::u16string const& name) { name_ = name; }

    virtual Vector3_T<Traced> canonicalPoint() const = 0;
    virtual std::u16string canonicalPointName() const = 0;
    virtual Vector3_T<Traced> canonicalDirection() const = 0;
    virtual std::u16string canonicalDirectionName() const = 0;
    virtual TracedValue<double> canonicalLength() const = 0;
    virtual std::u16string canonicalLengthName() const = 0;

    virtual void transform(Transform3_T<Traced> const& motion) = 0;

    /// Scales about the origin of the B-rep.
    virtual void scale(TracedValue<double> factor) = 0;

    /// Features are equal when they are of one class, have one name, and their data are the same expressions.
    /// The root's own body compares the names.
    virtual bool operator==(Feature const& other) const = 0;

protected:
    Feature(Feature const&) = default;
    Feature(Feature&&) = default;
    Feature& operator=(Feature const&) = default;
    Feature& operator=(Feature&&) = default;

private:
    std::u16string name_;
};

} // namespace qarn2::geom
