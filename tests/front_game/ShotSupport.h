#pragma once
// Shared pieces of the game's screenshot tests: a window on SDL's offscreen driver, the mean colour of a
// region of a frame, where a world point lands for a level camera, and synthesized mouse clicks.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/front/FrontEnd.h"
#include "tests/support/PixelMean.h"

namespace game::shots {

inline constexpr int kWidth = 1280, kHeight = 720;

// The window, or the reason why there is none here.
inline engine::front::FrontEnd::Opened OpenWindow() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    return engine::front::FrontEnd::Open({.width = kWidth, .height = kHeight, .headless = true});
}

inline std::string ShotPath(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(VOCANTIS_BINARY_DIR) / "front-game-shots";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

using vocantis::test::Mean;
using vocantis::test::Rgb;

inline Rgb ToRgb(engine::Color c) {
    return {c.r * 255, c.g * 255, c.b * 255};
}
// `top` with its alpha over `under`.
inline Rgb Over(engine::Color top, Rgb under) {
    return {top.r * 255 * top.a + under.r * (1 - top.a), top.g * 255 * top.a + under.g * (1 - top.a),
            top.b * 255 * top.a + under.b * (1 - top.a)};
}
inline float Distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

inline void ExpectNear(Rgb seen, Rgb expected, float tolerance, const std::string& what) {
    EXPECT_LE(Distance(seen, expected), tolerance)
        << what << ": seen (" << seen.r << ", " << seen.g << ", " << seen.b << "), expected (" << expected.r
        << ", " << expected.g << ", " << expected.b << ")";
}

// Where a world point lands on the screen for a camera at `eye` looking along +z without rotation.
struct ScreenPoint {
    int x, y;
};
inline ScreenPoint Project(engine::Vector3 p, engine::Vector3 eye, float fov) {
    const engine::Vector3 d = p - eye;
    const float t = std::tan(fov * 0.5f * engine::Mathf::Deg2Rad);
    const float ndcX = d.x / d.z / (t * float(kWidth) / float(kHeight));
    const float ndcY = d.y / d.z / t;
    return {int((ndcX * 0.5f + 0.5f) * kWidth), int((0.5f - ndcY * 0.5f) * kHeight)};
}

// The renderer's light on a face: ambient plus the sun's share along the face's normal.
inline engine::Color Lit(engine::Color c, engine::Vector3 normal) {
    const engine::Vector3 toSun = engine::Vector3{0.4f, 1, -0.6f}.normalized();
    const float facing = std::max(0.0f, normal.x * toSun.x + normal.y * toSun.y + normal.z * toSun.z);
    const float factor = 0.35f + 0.65f * facing;
    return {c.r * factor, c.g * factor, c.b * factor, 1};
}

inline void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}
inline void PushClick(int x, int y) {
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
}

} // namespace game::shots
