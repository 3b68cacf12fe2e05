#pragma once

#include <qarn2/core/Feature.hpp>

namespace qarn2::geom {

/// A point of a B-rep. Its builder may attach a direction and a length, which stay as they were set:
/// `transform` and `scale` move only the point itself.
class BRepPoint : public Feature {
public:
    BRepPoint() = default;
    explicit BRepPoint(Vector3_T<Traced> const& coords, std::u16string const& name = {});

    /// In the plane z = 0.
    explicit BRepPoint(Vector2_T<Traced> const& coords, std::u16string const& name = {});

    Vector3_T<Traced> const& coords() const { return coords_; }

    bool isVisible() const { return visible_; }
    void isVisible(bool visible) { visible_ = visible; }

    void setCanonicalDirection(Vector3_T<Traced> const& direction, std::u16string const& name);
    void setCanonicalLength(TracedValue<double> length, std::u16string const& name);

    Vector3_T<Traced> canonicalPoint() const override { return coords_; }
    std::u16string canonicalPointName() const override;
    Vector3_T<Traced> canonicalDirection() const override { return direction_; }
    std::u16string canonicalDirectionName() const override { return directionName_; }
    TracedValue<double> canonicalLength() const override { return length_; }
    std::u16string canonicalLengthName() const override { return lengthName_; }

    void transform(Transform3_T<Traced> const& motion) override;
    void scale(TracedValue<double> factor) override;

    bool operator==(Feature const& other) const override;
    virtual bool operator==(BRepPoint const& other) const;

private:
    Vector3_T<Traced> coords_;
    bool visible_ = true;
    Vector3_T<Traced> direction_;
    std::u16string directionName_;
    TracedValue<double> length_;
    std::u16string lengthName_;
};

} // namespace qarn2::geom
