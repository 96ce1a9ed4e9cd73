// Spells make and destroy objects all match long: the world's object list must stay compact without
// losing creation order or letting an old handle find a newer object in a reused slot.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

World MakeWorld() {
    return World(WorldOptions{.name = "test", .echoLog = false});
}

std::vector<GameObject*> LiveWithTag(const std::vector<Ref<GameObject>>& live, std::string_view tag) {
    std::vector<GameObject*> out;
    for (const Ref<GameObject>& r : live)
        if (r && r->tag == tag)
            out.push_back(r.Get());
    return out;
}

} // namespace

TEST(ObjectChurn, FindsAfterHeavyChurnReturnEveryLiveObjectInCreationOrder) {
    World w = MakeWorld();
    std::mt19937 pick(7);
    std::vector<Ref<GameObject>> live; // creation order
    std::vector<Ref<GameObject>> gone;
    int made = 0;
    // Each frame casts five objects and removes four picked anywhere in the list, so holes open in the
    // middle as well as at the end; half go at the end of the frame, half at once.
    for (int frame = 0; frame < 4000; ++frame) {
        for (int i = 0; i < 5; ++i) {
            GameObject& o = w.CreateObject("o" + std::to_string(made));
            o.tag = made % 2 == 0 ? "Player" : "Spell";
            live.emplace_back(o);
            ++made;
        }
        for (int i = 0; i < 4; ++i) {
            const size_t at = std::uniform_int_distribution<size_t>(0, live.size() - 1)(pick);
            GameObject* doomed = live[at].Get();
            gone.push_back(live[at]);
            live.erase(live.begin() + std::ptrdiff_t(at));
            if (i % 2 == 0) {
                w.Destroy(doomed);
            } else {
                w.DestroyImmediate(doomed);
            }
        }
        w.Step(0.01f);
        if (frame % 1000 == 999) {
            SCOPED_TRACE("after frame " + std::to_string(frame));
            ASSERT_EQ(w.FindGameObjectsWithTag("Player"), LiveWithTag(live, "Player"));
            ASSERT_EQ(w.FindGameObjectsWithTag("Spell"), LiveWithTag(live, "Spell"));
        }
    }
    EXPECT_EQ(w.objectCount(), live.size());
    const std::vector<GameObject*> players = LiveWithTag(live, "Player");
    ASSERT_FALSE(players.empty());
    EXPECT_EQ(w.FindWithTag("Player"), players.front());
    EXPECT_EQ(w.Find(live.front()->name), live.front().Get());

    // Slots were reused many times over; no old handle may see the newer object in its slot.
    size_t stillThere = 0;
    for (const Ref<GameObject>& r : gone)
        if (r)
            ++stillThere;
    EXPECT_EQ(stillThere, 0u);
    for (const Ref<GameObject>& r : live)
        EXPECT_TRUE(r);
}

namespace {

// Counts the quit and destroy calls its object gets; a reaper also destroys victims at once from them.
struct Counted : Component {
    int* quits = nullptr;
    int* destroys = nullptr;
    std::vector<Ref<GameObject>> victims;
    void Reap() {
        for (const Ref<GameObject>& v : victims)
            if (v)
                world().DestroyImmediate(v.Get());
        victims.clear();
    }
    void OnApplicationQuit() override {
        ++*quits;
        Reap();
    }
    void OnDestroy() override {
        ++*destroys;
        Reap();
    }
};

struct Tally {
    int quits = 0;
    int destroys = 0;
};

} // namespace

// Quit and the world's teardown walk the object list while game code runs; destroys from that code
// must not shift the walk past objects that were never visited.
TEST(ObjectChurn, QuitVisitsEverySurvivorOnceWhenObjectsDieUnderIt) {
    constexpr int kObjects = 40;
    std::vector<Tally> tally(kObjects); // outlives the world, whose teardown still counts
    World w = MakeWorld();
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < kObjects; ++i) {
        GameObject& o = w.CreateObject("o" + std::to_string(i));
        auto& c = o.AddComponent<Counted>();
        c.quits = &tally[i].quits;
        c.destroys = &tally[i].destroys;
        objects.emplace_back(o);
    }
    // The first object takes half the list with it when told to quit.
    auto& first = *objects[0]->GetComponent<Counted>();
    for (int i = 1; i < 20; ++i)
        first.victims.push_back(objects[i]);
    w.Quit();
    for (int i = 0; i < kObjects; ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        const bool victim = i >= 1 && i < 20;
        EXPECT_EQ(tally[i].quits, victim ? 0 : 1);
        EXPECT_EQ(tally[i].destroys, victim ? 1 : 0);
    }
}

TEST(ObjectChurn, TeardownDestroysEveryObjectOnceWhenOnDestroyKillsOthers) {
    constexpr int kObjects = 60;
    std::vector<Tally> tally(kObjects);
    {
        World w = MakeWorld();
        std::vector<Counted*> counted;
        std::vector<Ref<GameObject>> objects;
        for (int i = 0; i < kObjects; ++i) {
            GameObject& o = w.CreateObject("o" + std::to_string(i));
            auto& c = o.AddComponent<Counted>();
            c.quits = &tally[i].quits;
            c.destroys = &tally[i].destroys;
            counted.push_back(&c);
            objects.emplace_back(o);
        }
        // Every even object takes the next one with it.
        for (int i = 0; i + 1 < kObjects; i += 2)
            counted[i]->victims.push_back(objects[i + 1]);
    }
    for (int i = 0; i < kObjects; ++i) {
        SCOPED_TRACE("object " + std::to_string(i));
        EXPECT_EQ(tally[i].destroys, 1);
    }
}
