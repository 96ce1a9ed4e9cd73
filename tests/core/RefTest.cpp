// Reaching through a Ref whose target is gone stops a debug build with the type's name, instead of
// reading through a null pointer.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct Shield : Component {
    int charge = 3;
};

World MakeWorld() {
    return World(WorldOptions{.name = "test", .echoLog = false});
}

} // namespace

TEST(RefDeathTest, ReachingThroughAMissingTargetStopsWithTheTypeName) {
    if constexpr (!kCheckedRefs)
        GTEST_SKIP() << "Ref checks are compiled out of release builds";
    GTEST_FLAG_SET(death_test_style, "threadsafe");

    World w = MakeWorld();
    GameObject& gone = w.CreateObject("gone");
    const Ref<GameObject> goneObject(gone);
    const Ref<Shield> goneShield(gone.AddComponent<Shield>());
    w.DestroyImmediate(&gone);
    // A newer object in the same slot must not answer for the old handle.
    w.CreateObject("newer").AddComponent<Shield>();
    const Ref<Shield> neverSet;

    struct Case {
        const char* what;
        std::function<void()> reach;
        const char* message;
    };
    const Case cases[] = {
        {"arrow on a destroyed object", [&] { static_cast<void>(goneObject->name.size()); },
         "Ref<engine::GameObject>: target destroyed"},
        {"star on a destroyed object", [&] { static_cast<void>((*goneObject).layer); },
         "Ref<engine::GameObject>: target destroyed"},
        {"arrow on a destroyed component", [&] { static_cast<void>(goneShield->charge); },
         "Ref<\\(anonymous namespace\\)::Shield>: target destroyed"},
        {"arrow on a handle never set", [&] { static_cast<void>(neverSet->charge); },
         "Ref<\\(anonymous namespace\\)::Shield>: empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_DEATH(c.reach(), c.message);
    }
}

TEST(Ref, LiveTargetIsReachedAndEmptyOneIsOnlyTested) {
    World w = MakeWorld();
    auto& shield = w.CreateObject("o").AddComponent<Shield>();
    const Ref<Shield> ref(shield);
    ref->charge = 5;
    EXPECT_EQ(shield.charge, 5);
    EXPECT_EQ(&*ref, &shield);
    w.Destroy(&shield.gameObject());
    w.Step(0.01f);
    // Testing and Get() stay the safe way to look at a handle that may be empty.
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
}
