#pragma once
// The mean colour of a square of a drawn frame's pixels, for screenshot tests that compare regions with a
// tolerance rather than whole images.

#include "engine/front/FrontEnd.h"

namespace vocantis::test {

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// The mean colour (0..255) of the square of pixels of half-width `half` around (x, y).
inline Rgb Mean(const engine::front::Pixels& p, int x, int y, int half = 4) {
    Rgb sum;
    int n = 0;
    for (int j = y - half; j <= y + half; ++j)
        for (int i = x - half; i <= x + half; ++i) {
            const auto c = p.at(i, j);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
            ++n;
        }
    return {sum.r / float(n), sum.g / float(n), sum.b / float(n)};
}

} // namespace vocantis::test
