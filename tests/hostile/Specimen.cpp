/*
 * Turns a seed into one random solid: its flags, its description and a function that builds it.
 * The constructor settles validity, then a temporary designer draws a size and an offset, picks a
 * kind of solid and leaves a closure in the specimen. The numbers are drawn before the closure is
 * stored, so building happens later, and a failure to build surfaces there. Broken specimens take
 * the same path, except that corners may be shuffled and single numbers replaced. The flags are
 * set along the way, because the checks choose their tolerances by them.
 */
#include "Specimen.hpp"

#include <random>
#include <sstream>

namespace qarn2::test {
namespace {

using namespace geom;
using Outline = std::vector<Vector2_T<Numeric>>;
using Loop = Closed2DGeometry::Loop;

constexpr double fullTurn = 2 * zqf_get_pi();

/// Draws the numbers of one specimen. Draws that must keep their order stand in braces or in statements of
/// their own, so that a seed means the same to every compiler.
class Designer {
public:
    Designer(unsigned seed, Specimen& specimen) : random_(seed), specimen_(specimen) {
        size_ = logUniform(1e-3, 1e4);
        shift_ = oneIn(2) ? size_ * logUniform(1, 100) : 0;
    }

    void design() {
        // The repeated labels are weights out of ten; 8 and 9 fall to the default.
        switch (integer(0, 9)) {
        case 0:
        case 1: prism(); break;
        case 2: regularPrism(); break;
        case 3:
        case 4: standardExtrusion(); break;
        case 5: extrusion("extruded polygon", [loops = polygon()] { return GeneralPolygon(loops); }); break;
        case 6:
        case 7: revolution("ring", ringProfile()); break;
        default: revolution("spindle", spindleProfile());
        }
        std::ostringstream text;
        text << (specimen_.isValid ? "" : "broken ") << kind_ << " of size " << size_;
        specimen_.description = text.str();
    }

private:
    int integer(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
    bool oneIn(int n) { return integer(1, n) == 1; }
    double uniform(double low, double high) { return std::uniform_real_distribution(low, high)(random_); }
    // Makes each factor of ten equally likely, so of sizes from 1e-3 to 1e4 about three in seven
    // are below 1. Both bounds must be positive.
    double logUniform(double low, double high) { return std::exp(uniform(std::log(low), std::log(high))); }

    /// The number itself for a valid specimen. For a broken one, now and then something else.
    double spoil(double number, int odds) {
        if (specimen_.isValid || !oneIn(odds))
            return number;
        double const others[] = {0,     -number, std::nan(""), HUGE_VAL,       -HUGE_VAL,
                                 1e300, 1e-300,  30 * number,  1e-12 * number, 1e9 * number};
        // Five of these ten leave a zero at zero, and a broken specimen may have nothing replaced
        // at all. It can thus turn out buildable, so being broken does not promise a failure.
        return others[integer(0, std::size(others) - 1)];
    }

    double dimension(double low, double high) { return spoil(size_ * logUniform(low, high), 3); }

    /// Star-shaped about the origin, and inside the unit circle.
    Outline star(int corners) {
        double const shortest = logUniform(0.05, 1);
        Outline outline;
        for (int i = 0; i < corners; ++i) {
            // The jitter keeps neighbours 0.6 to 1.4 steps apart, so the corners stay in
            // counterclockwise order. Even with 3 corners the widest gap is 1.4 * 120° = 168°,
            // below a half turn, which keeps the origin inside.
            double const angle = (i + uniform(-0.2, 0.2)) * fullTurn / corners;
            outline.push_back(Vector2_T<Numeric>(std::cos(angle), std::sin(angle)) * uniform(shortest, 1));
        }
        return outline;
    }

    // The cross product of a corner with the unit direction of its edge is the distance from the
    // origin to that edge's line. The least of these is the radius of a circle about the origin
    // that fits inside the outline.
    static double clearance(Outline const& outline) {
        double least = 1;
        for (std::size_t i = 0; i < outline.size(); ++i)
            least =
                std::min(least, outline[i].cross((outline[(i + 1) % outline.size()] - outline[i]).unit()));
        return least;
    }

    /// A star with up to three smaller ones side by side in its middle, all flattened and turned alike.
    std::vector<Outline> starWithHoles(int holes) {
        std::vector<Outline> outlines{star(integer(3, 24))};
        // Three holes have centres at -2, 0 and 2 and radii of at most 0.95, so they do not touch
        // and reach out to 2.95. Scaled by a third of 0.9 times the clearance, they stay inside
        // the outer star. The maximum avoids dividing by zero without holes.
        double const room = 0.9 * clearance(outlines[0]) / std::max(holes, 1);
        for (int i = 0; i < holes; ++i) {
            outlines.push_back(star(integer(3, 8)));
            for (auto& point : outlines.back())
                point = (point * 0.95 + Vector2_T<Numeric>(2 * i + 1 - holes, 0)) * room;
        }
        double const flattening = oneIn(3) ? logUniform(0.03, 1) : 1;
        double const angle = oneIn(2) ? uniform(0, fullTurn) : 0;
        // The second axis is the first turned by 90°. One linear map for all outlines keeps the
        // holes inside and apart, which flattening them one by one would not.
        Vector2_T<Numeric> const x(std::cos(angle), std::sin(angle)), y(-x.coord(1), x.coord(0));
        for (Outline& outline : outlines)
            for (auto& point : outline)
                point = x * point.coord(0) + y * (point.coord(1) * flattening);
        return outlines;
    }

    // Takes the cosine of the turn between neighbouring faces; a larger cosine means a smaller
    // turn. One mild fold is enough, and later sharp ones do not clear the flag.
    void noteFold(double cosine) { specimen_.hasMildFolds |= cosine > std::cos(fullTurn * 35 / 360); }

    Loop place(Outline outline, Vector2_T<Numeric> const& offset) {
        if (!specimen_.isValid && oneIn(2))
            std::shuffle(outline.begin(), outline.end(), random_);
        for (std::size_t i = 0, n = outline.size(); i < n; ++i) {
            auto const& corner = outline[(i + 1) % n];
            noteFold((corner - outline[i]).unit().dot((outline[(i + 2) % n] - corner).unit()));
        }
        // A loop of n corners has 2n coordinates, each replaced with odds of 1 in 3n, so a broken
        // loop gets about two thirds of a replacement on average, however many corners it has.
        int const odds = 3 * static_cast<int>(outline.size());
        Loop loop;
        for (auto const& point : outline) {
            auto const placed = point * (size_ / 2) + offset;
            loop.push_back({spoil(placed.coord(0), odds), spoil(placed.coord(1), odds)});
        }
        return loop;
    }

    std::vector<Loop> polygon() {
        std::vector<Loop> loops;
        for (Outline const& outline : starWithHoles(oneIn(2) ? integer(1, 3) : 0))
            loops.push_back(place(outline, {shift_, -0.7 * shift_}));
        return loops;
    }

    Loop ringProfile() {
        Outline const outline = starWithHoles(0).front();
        // The outline reaches at most half the size from its centre, so this offset keeps a valid
        // ring at least 0.01 sizes away from the axis at x = 0.
        return place(outline, {size_ * (0.5 + logUniform(0.01, 2)), shift_});
    }

    /// From the axis to the axis, rising all the way.
    Loop spindleProfile() {
        int const steps = integer(2, 12);
        double const shortest = logUniform(0.05, 1);
        double const height = logUniform(0.1, 5);
        Outline outline;
        // Jitter of 0.4 steps either way leaves at least 0.2 steps between heights, so they rise
        // strictly. The first and last radius are 0, and the offset below moves the profile only
        // along the axis.
        for (int i = 0; i <= steps; ++i)
            outline.push_back(
                {i == 0 || i == steps ? 0 : uniform(shortest, 1), height * (i + uniform(-0.4, 0.4)) / steps});
        return place(outline, {0, shift_});
    }

    void prism() {
        kind_ = "prism";
        specimen_.build = [loops = polygon(), length = depth()] {
            return std::make_shared<GeneralPrism>(GeneralPolygon(loops), length);
        };
    }

    void regularPrism() {
        kind_ = "regular prism";
        std::tuple const arguments{integer(3, 64), dimension(0.4, 0.5), depth()};
        // The faces turn by 360° / n: 36° for 10 sides, which is not mild, but 32.7° for 11, which
        // is.
        noteFold(std::cos(fullTurn / std::get<0>(arguments)));
        specimen_.build = [=] {
            return std::make_shared<RegularPrism>(std::make_from_tuple<RegularPrism>(arguments));
        };
    }

    template <class MakeSection>
    void extrusion(char const* kind, MakeSection const& makeSection) {
        kind_ = kind;
        // The closure outlives the designer, so it must hold copies only. Using a member such as
        // size_ in its body would capture a pointer to an object that is gone when the closure
        // runs.
        specimen_.build = [=, length = depth()] {
            return std::make_shared<Extrusion>(makeSection(), length);
        };
    }

    void standardExtrusion() {
        double const width = dimension(0.3, 1), otherWidth = dimension(0.3, 1), height = dimension(0.5, 1);
        // In a valid specimen two walls take at most 0.2 sizes, less than the smallest width of
        // 0.3, so a hollow shape keeps its opening.
        double const a = wall(), b = wall(), c = wall();
        switch (integer(0, 7)) {
        case 0: return extrusion("bar", [=] { return Rectangle({width, a}); });
        case 1: return extrusion("box tube", [=] { return AnnularRectangle({width, height}, {a, b}); });
        case 2: return extrusion("channel", [=] { return CShape(width, a, otherWidth, b, c, height); });
        case 3: return extrusion("I-beam", [=] { return IShape(width, a, otherWidth, b, c, height); });
        case 4: return extrusion("angle", [=] { return LShape(width, a, b, height); });
        case 5: return extrusion("tee", [=] { return TShape(width, a, b, height); });
        case 6: extrusion("rod", [=] { return Circle(width); }); break;
        default: extrusion("tube", [=] { return AnnularCircle(width, a); });
        }
        // Only the rod and the tube get here; the flat-sided shapes return from the switch. A new
        // shape must pick return or break accordingly.
        specimen_.isCurved = true;
    }

    void revolution(std::string const& kind, Loop const& profile) {
        bool const isFull = oneIn(2);
        // A partial turn ends at 6.2, just short of the full 6.283. The name below follows the
        // turn that was drawn, even if the angle was then replaced.
        double const angle = spoil(isFull ? fullTurn : uniform(0.1, 6.2), 4);
        kind_ = (isFull ? "" : "partial ") + kind;
        specimen_.isCurved = true;
        specimen_.build = [=] { return std::make_shared<GeneralSolidOfRevolution>(profile, angle); };
    }

    double depth() { return dimension(0.01, 3); }
    double wall() { return dimension(0.005, 0.1); }

    std::mt19937 random_;
    Specimen& specimen_;
    double size_;
    double shift_;
    std::string kind_;
};

} // namespace

Specimen::Specimen(unsigned seed) : isValid(seed % 3 != 2) {
    // Validity and the default flags are already in place here, as the designer reads the first
    // and adds to the others.
    Designer(seed, *this).design();
}

} // namespace qarn2::test
