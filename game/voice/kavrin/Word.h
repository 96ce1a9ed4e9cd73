#pragma once
// One recognized word of a final result, as the speech engine's JSON gives it ("conf").

namespace Kavrin {

struct Word {
    float conf = 0.0f;
};

} // namespace Kavrin
