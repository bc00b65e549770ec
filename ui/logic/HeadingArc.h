#pragma once

// The red arc of a marked heading: from the marked direction to the top of
// the card, in screen angles (0 right, growing clockwise, 270 the top).
struct HeadingArc {
    float endAngle = 0;  // degrees, as computed and logged
    double startRadians = 0;
    double endRadians = 4.71238898038469;
    bool clockwise = false;
};
