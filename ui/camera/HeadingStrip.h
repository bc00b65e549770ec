#pragma once

#include <string>
#include <vector>

// Where the heading strip puts its marks for a heading: one short tick
// every 5° of the span, a long one on every multiple of 30° and the
// compass-point letters on every multiple of 45°, at x from the strip's
// left edge. Offsets run from −180 to 535 so that a heading near 0 or 360
// finds marks on both sides.
class HeadingStrip {
public:
    struct Tick {
        float x;
        bool isLong;
        bool operator==(const Tick&) const = default;
    };
    struct Letter {
        float x;
        std::string text;
        bool isNorth;
        bool operator==(const Letter&) const = default;
    };
    struct Marks {
        std::vector<Tick> ticks;
        std::vector<Letter> letters;
    };

    // `degrees` at the centre of a strip `width` wide that spans `range`
    // degrees; no marks for a range that is not positive.
    static Marks marks(float degrees, float range, float width);
};
