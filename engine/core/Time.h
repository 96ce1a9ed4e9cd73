#pragma once
#include <cstdint>

namespace engine {

// The world's clock. Game time is real time times timeScale; during fixed steps deltaTime is the fixed step.
struct Time {
    double time = 0;         // game time since the world started
    double unscaledTime = 0; // real (or simulated real) time since the world started
    double fixedTime = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f; // a longer real frame is clamped to this
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

} // namespace engine
