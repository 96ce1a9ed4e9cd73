/*
 * Checks when a button's click reaches its listeners and in which order, by calling Click()
 * directly without stepping a frame. The button sits under a panel, so it can be hidden through
 * its parent as well as by itself. The last two tests change the listener list from inside a
 * running listener: removals count at once, additions from the next click.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

struct ButtonFixture : ::testing::Test {
    World w{WorldOptions{.name = "ui", .echoLog = false}};
    GameObject& panel = w.CreateObject("panel");
    GameObject& obj = w.CreateObject("button", &panel.transform());
    Button& button = obj.AddComponent<Button>();
};

} // namespace

TEST_F(ButtonFixture, ClickReachesTheListenersOnlyWhenInteractableActiveAndEnabled) {
    struct Case {
        bool interactable, panelActive, objectActive, enabled, clicks;
    };
    // The first row has every condition met; each other row turns exactly one off, so each is
    // shown to block the click alone.
    const Case cases[] = {
        {true, true, true, true, true},   {false, true, true, true, false}, {true, false, true, true, false},
        {true, true, false, true, false}, {true, true, true, false, false},
    };
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    for (const Case& c : cases) {
        button.interactable = c.interactable;
        panel.SetActive(c.panelActive);
        obj.SetActive(c.objectActive);
        button.SetEnabled(c.enabled);
        // The counter runs on through the rows, so only the difference belongs to this click.
        const int before = clicks;
        EXPECT_EQ(button.Click(), c.clicks);
        EXPECT_EQ(clicks - before, c.clicks ? 1 : 0)
            << c.interactable << c.panelActive << c.objectActive << c.enabled;
    }
}

TEST_F(ButtonFixture, ListenersRunInOrderAndRemovedOnesStaySilent) {
    std::vector<std::string> trace;
    const int a = button.onClick.AddListener([&] { trace.push_back("a"); });
    button.onClick.AddListener([&] { trace.push_back("b"); });
    // A null listener is refused with id 0 and does not count towards the two that are registered.
    EXPECT_EQ(button.onClick.AddListener(nullptr), 0);
    EXPECT_EQ(button.onClick.listenerCount(), 2);
    button.Click();
    button.onClick.RemoveListener(a);
    button.Click();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "b"}));

    // A bought shop entry drops every listener.
    button.onClick.RemoveAllListeners();
    button.Click();
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_EQ(button.onClick.listenerCount(), 0);
}

TEST_F(ButtonFixture, ListenersAddedOrRemovedDuringAClickTakeEffectFromTheNextClick) {
    std::vector<std::string> trace;
    // Filled in after the first listener is added, which is why that listener captures it by
    // reference. 0 means there is nothing left to remove.
    int second = 0;
    button.onClick.AddListener([&] {
        trace.push_back("first");
        if (second)
            button.onClick.RemoveListener(second); // removed before its turn: not called
        second = 0;
        // Runs on both clicks. The copy added in the first click is heard in the second; the one
        // added in the second is not heard at all.
        button.onClick.AddListener([&] { trace.push_back("added"); });
    });
    second = button.onClick.AddListener([&] { trace.push_back("second"); });
    button.onClick.AddListener([&] { trace.push_back("third"); });
    button.Click();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "third"}));
    trace.clear();
    button.Click();
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "third", "added"}));
}

TEST_F(ButtonFixture, ListenerMayRemoveEveryListenerDuringAClick) {
    std::vector<std::string> trace;
    button.onClick.AddListener([&] {
        trace.push_back("buy");
        // Empties the list while it is being walked: "later" is skipped in this same click, and
        // the second click finds nobody.
        button.onClick.RemoveAllListeners();
    });
    button.onClick.AddListener([&] { trace.push_back("later"); });
    button.Click();
    button.Click();
    EXPECT_EQ(trace, (std::vector<std::string>{"buy"}));
    EXPECT_EQ(button.onClick.listenerCount(), 0);
}
