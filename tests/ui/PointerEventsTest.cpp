/*
 * Sends pointer events straight to elements and checks who receives them. The send functions look
 * for the nearest element, from the given one upwards, that has an enabled handler; all its
 * handlers get the event, and the element is returned, or null if there is none. Recorders write
 * what they receive into one trace shared by the fixture, so its order shows the order of
 * delivery.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

// The trace pointer starts out null and is used unchecked, so a recorder must be set up through
// AddRecorder before any event reaches it.
struct Recorder : Component, PointerHandler {
    std::vector<std::string>* trace = nullptr;
    std::string label;
    void OnPointerDown(const PointerEventData& e) override {
        trace->push_back(label + " down " + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)));
    }
    void OnDrag(const PointerEventData& e) override {
        trace->push_back(label + " drag " + std::to_string(int(e.dx)));
    }
    void OnPointerUp(const PointerEventData&) override { trace->push_back(label + " up"); }
};

struct PointerFixture : ::testing::Test {
    World w{WorldOptions{.name = "ui", .echoLog = false}};
    std::vector<std::string> trace;
    GameObject& look = w.CreateObject("look area");
    // The icon is a child of the look area, which makes the look area the next candidate when the
    // icon has no handler to offer.
    GameObject& icon = w.CreateObject("icon", &look.transform());

    Recorder& AddRecorder(GameObject& o, std::string label) {
        auto& r = o.AddComponent<Recorder>();
        r.trace = &trace;
        r.label = std::move(label);
        return r;
    }
};

} // namespace

TEST_F(PointerFixture, EventsReachEveryHandlerOfTheElement) {
    AddRecorder(look, "a");
    AddRecorder(look, "b");
    EXPECT_EQ(SendPointerDown(look, {.x = 10, .y = 20}), &look);
    EXPECT_EQ(SendDrag(look, {.dx = 5}), &look);
    EXPECT_EQ(SendPointerUp(look, {}), &look);
    EXPECT_EQ(trace, (std::vector<std::string>{"a down 10,20", "b down 10,20", "a drag 5", "b drag 5", "a up",
                                               "b up"}));
}

TEST_F(PointerFixture, AnElementWithoutAnEnabledHandlerPassesTheEventToItsParent) {
    AddRecorder(look, "look");
    Recorder& iconHandler = AddRecorder(icon, "icon");
    // A disabled handler counts as none, so the press goes to the parent. Enabled again below, the
    // icon takes the release although the parent took the press: each event is routed afresh.
    iconHandler.SetEnabled(false);
    EXPECT_EQ(SendPointerDown(icon, {.x = 1, .y = 2}), &look);
    iconHandler.SetEnabled(true);
    EXPECT_EQ(SendPointerUp(icon, {}), &icon) << "the nearest handler takes it; the parent does not";
    EXPECT_EQ(trace, (std::vector<std::string>{"look down 1,2", "icon up"}));
}

TEST_F(PointerFixture, HiddenElementsAndElementsWithoutHandlersGetNothing) {
    AddRecorder(icon, "icon");
    // Here the handler itself is enabled; hiding its object is enough to keep the event from it.
    icon.SetActive(false);
    EXPECT_EQ(SendPointerDown(icon, {}), nullptr);
    GameObject& plain = w.CreateObject("plain");
    EXPECT_EQ(SendPointerDown(plain, {}), nullptr);
    EXPECT_TRUE(trace.empty());
}
