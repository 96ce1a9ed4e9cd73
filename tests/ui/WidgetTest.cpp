/*
 * Checks the values the widgets hold and the changes they report, by calling their setters
 * directly without stepping a frame. Out-of-range and NaN input is part of most tests, since a
 * widget must always be left with a usable value. Setters report through listeners only when the
 * value really changes, and the WithoutNotify variants store it silently.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

struct WidgetFixture : ::testing::Test {
    World w{WorldOptions{.name = "ui", .echoLog = false}};
    GameObject& obj = w.CreateObject("hud");
};

} // namespace

TEST_F(WidgetFixture, SliderClampsItsValueAndReportsOnlyChanges) {
    auto& bar = obj.AddComponent<Slider>();
    std::vector<float> reported;
    bar.onValueChanged.AddListener([&](float v) { reported.push_back(v); });
    struct Case {
        float set, expected;
    };
    // The rows build on each other, as each starts from the value the last one left. The repeated
    // 0.75 and the NaN after 0 change nothing, so six calls give four reports.
    const Case cases[] = {
        {0.75f, 0.75f}, {0.75f, 0.75f}, {1.2f, 1.0f}, {-3, 0}, {std::nanf(""), 0}, {INFINITY, 1},
    };
    for (const Case& c : cases) {
        bar.SetValue(c.set);
        EXPECT_EQ(bar.value(), c.expected) << c.set;
    }
    EXPECT_EQ(reported, (std::vector<float>{0.75f, 1.0f, 0.0f, 1.0f}));

    bar.SetValueWithoutNotify(0.5f);
    EXPECT_EQ(reported.size(), 4u);
    EXPECT_EQ(bar.value(), 0.5f);
}

TEST_F(WidgetFixture, SliderRangeChangesClampTheValueAgain) {
    auto& bar = obj.AddComponent<Slider>();
    bar.SetMaxValue(100);
    bar.SetValue(80);
    EXPECT_FLOAT_EQ(bar.normalizedValue(), 0.8f);
    float reported = -1;
    bar.onValueChanged.AddListener([&](float v) { reported = v; });
    // The value 80 no longer fits, so it drops to 50, and this counts as a change to report.
    bar.SetMaxValue(50);
    EXPECT_EQ(bar.value(), 50);
    EXPECT_EQ(reported, 50);
    // The minimum is now above the maximum of 50; the value follows the minimum.
    bar.SetMinValue(60);
    EXPECT_EQ(bar.value(), 60);
    bar.SetMaxValue(60);
    // With both ends at 60 the fraction would be 0 / 0, so it is defined as 0.
    EXPECT_EQ(bar.normalizedValue(), 0) << "an empty range";
}

TEST_F(WidgetFixture, InputFieldReportsChangesAndTheEndOfAnEdit) {
    auto& field = obj.AddComponent<InputField>();
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field.onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
    field.SetText("a");
    field.SetText("a");
    // Text of several bytes per character must come through to the listeners unchanged.
    field.SetText("اسم 🔥");
    field.EndEdit();
    // Clears the field silently, so neither list below gains an empty string.
    field.SetTextWithoutNotify("");
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "اسم 🔥"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"اسم 🔥"}));
    EXPECT_EQ(field.text(), "");
}

TEST_F(WidgetFixture, JoystickStaysInTheUnitCircleAndReadsZeroWhenReleasedOrHidden) {
    auto& stick = obj.AddComponent<Joystick>();
    struct Case {
        float h, v, expectedH, expectedV;
    };
    // Input outside the circle is scaled back along its direction: (3, 4) has length 5 and becomes
    // (0.6, 0.8). Input inside is kept as it is, and a NaN on one axis zeroes both.
    const Case cases[] = {
        {0.3f, -0.6f, 0.3f, -0.6f}, {3, 4, 0.6f, 0.8f}, {0, 2, 0, 1}, {NAN, 0.5f, 0, 0}, {-1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        stick.SetAxes(c.h, c.v);
        EXPECT_NEAR(stick.Horizontal(), c.expectedH, 1e-6) << c.h << "," << c.v;
        EXPECT_NEAR(stick.Vertical(), c.expectedV, 1e-6) << c.h << "," << c.v;
    }
    stick.Release();
    EXPECT_EQ(stick.Horizontal(), 0);

    stick.SetAxes(0, 0.6f);
    obj.SetActive(false);
    EXPECT_EQ(stick.Vertical(), 0) << "hiding the stick lets go of it";
    stick.SetAxes(0, 0.6f);
    EXPECT_EQ(stick.Vertical(), 0) << "a hidden stick cannot be held";
    obj.SetActive(true);
    stick.SetAxes(0, 0.6f);
    // Disabling the component lets go of the stick just as hiding its object does.
    stick.SetEnabled(false);
    EXPECT_EQ(stick.Vertical(), 0);
}

TEST_F(WidgetFixture, ImageFillIsAFraction) {
    auto& image = obj.AddComponent<Image>();
    image.SetFillAmount(0.4f);
    EXPECT_EQ(image.fillAmount(), 0.4f);
    image.SetFillAmount(7);
    EXPECT_EQ(image.fillAmount(), 1);
    // NaN after a full image still reads 1, unlike the slider above, where NaN gave 0.
    image.SetFillAmount(NAN);
    EXPECT_EQ(image.fillAmount(), 1);
    image.SetFillAmount(-1);
    EXPECT_EQ(image.fillAmount(), 0);
}
