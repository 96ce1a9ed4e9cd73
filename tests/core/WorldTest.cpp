/*
 * Checks the engine's core without a window: tests create objects in a small World, move its time
 * by hand with Step, and compare the outcome with fixed expectations. The lifecycle tests attach a
 * Tracer, whose hooks append strings to a vector owned by the test, so the order of calls can be
 * compared as one list. Work that the world defers, such as a scene load, a delayed destroy or a
 * sent message, is checked before and after the Step that carries it out. The last tests cover
 * calls by method name and the log's text.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Records every hook it sees into a shared trace.
struct Tracer : Component {
    // Null until a test sets it, and Note then drops the event, so hooks that run inside
    // AddComponent leave nothing in the trace.
    std::vector<std::string>* trace = nullptr;
    std::string id;
    void Note(const std::string& what) {
        if (trace)
            trace->push_back(id + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// The default null content suits worlds whose objects are made by hand; tests that load scenes or
// instantiate templates pass their own.
World MakeWorld(std::shared_ptr<Content> content = nullptr) {
    return World(WorldOptions{.content = std::move(content), .name = "test", .echoLog = false});
}

} // namespace

TEST(World, FrameOrderRunsHooksAndPhasesInSequence) {
    std::vector<std::string> trace; // outlives the world, whose teardown still reports
    World w = MakeWorld();
    // These callbacks write to the same trace as the component, so the expected list shows the two
    // interleaved: physics falls between FixedUpdate and Update, tweens between Update and
    // LateUpdate.
    w.AddPhaseHook(Phase::NetworkReceive, [&] { trace.push_back("net-in"); });
    w.AddPhaseHook(Phase::Physics, [&] { trace.push_back("physics"); });
    w.AddPhaseHook(Phase::Tweens, [&] { trace.push_back("tweens"); });
    w.AddPhaseHook(Phase::NetworkSend, [&] { trace.push_back("net-out"); });
    w.AddPhaseHook(Phase::EndOfFrame, [&] { trace.push_back("end"); });

    GameObject& o = w.CreateObject("o");
    auto& t = o.AddComponent<Tracer>();
    t.trace = &trace; // Awake/OnEnable already ran during AddComponent (outside a build scope)
    t.id = "a";
    // The expected trace holds exactly one FixedUpdate, so this step has to cover one fixed
    // interval but not two.
    w.Step(0.02f);
    EXPECT_EQ(trace, (std::vector<std::string>{"net-in", "a:Start", "a:FixedUpdate", "physics", "a:Update",
                                               "tweens", "a:LateUpdate", "net-out", "end"}));
}

TEST(World, BuildScopeWakesComponentsAfterTheTreeIsWired) {
    std::vector<std::string> trace; // outlives the world, whose teardown still reports
    World w = MakeWorld();
    {
        // While the scope is open Awake and OnEnable are held back, which leaves time to set trace
        // and id. Closing the block releases them, so "a:Awake" is recorded here although it is
        // lost when a component is added outside a scope.
        World::BuildScope scope(w);
        GameObject& a = w.CreateObject("a");
        auto& ta = a.AddComponent<Tracer>();
        ta.trace = &trace;
        ta.id = "a";
        GameObject& b = w.CreateObject("b", &a.transform());
        // Switched off before the scope closes, so b gets no Awake at that point; it stays asleep
        // until its first activation.
        b.SetActive(false);
        auto& tb = b.AddComponent<Tracer>();
        tb.trace = &trace;
        tb.id = "b";
        EXPECT_TRUE(trace.empty());
    }
    EXPECT_EQ(trace, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    trace.clear();
    // Find passes over inactive objects, so b has to be reached through its parent.
    w.Find("a")->transform().GetChild(0)->gameObject().SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"b:Awake", "b:OnEnable"}));
}

TEST(World, DisabledComponentSkipsUpdatesAndStartWaitsForEnable) {
    std::vector<std::string> trace; // outlives the world, whose teardown still reports
    World w = MakeWorld();
    GameObject& o = w.CreateObject("o");
    auto& t = o.AddComponent<Tracer>();
    t.trace = &trace;
    t.id = "t";
    // Two steps of 0.01 s stay far below a fixed interval of 1 s, which keeps FixedUpdate out of
    // both expected traces.
    w.time.fixedDeltaTime = 1.0f;
    // Disabled before the first step, so Start is still owed and has to show up after the
    // component is enabled again, ahead of its first Update.
    t.SetEnabled(false);
    w.Step(0.01f);
    EXPECT_EQ(trace, (std::vector<std::string>{"t:OnDisable"}));
    trace.clear();
    t.SetEnabled(true);
    w.Step(0.01f);
    EXPECT_EQ(trace, (std::vector<std::string>{"t:OnEnable", "t:Start", "t:Update", "t:LateUpdate"}));
}

TEST(World, DestroyTakesEffectAtEndOfFrameAndEmptiesRefs) {
    World w = MakeWorld();
    GameObject& parent = w.CreateObject("parent");
    GameObject& child = w.CreateObject("child", &parent.transform());
    auto& comp = child.AddComponent<Tracer>();
    Ref<GameObject> parentRef(parent);
    Ref<Tracer> compRef(comp);

    // Destroys the parent from inside a frame and looks at it again in the same Update, when the
    // request is recorded but the object must still be reachable.
    struct Killer : Component {
        Ref<GameObject> victim;
        bool sawAliveAfterDestroy = false;
        void Update() override {
            if (!victim)
                return;
            world().Destroy(victim.Get());
            sawAliveAfterDestroy =
                bool(victim) && world().Find("parent") != nullptr && victim->destroyRequested();
            // Clears just this reference. parentRef in the test body is a separate one, so its
            // turning empty after the step comes from the destruction.
            victim.Reset();
        }
    };
    auto& killer = w.CreateObject("killer").AddComponent<Killer>();
    killer.victim = parentRef;
    w.Step(0.01f);
    EXPECT_TRUE(killer.sawAliveAfterDestroy);
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(w.Find("child"), nullptr);
    // The killer alone is left: destroying the parent took the child and its component along.
    EXPECT_EQ(w.objectCount(), 1u);
}

TEST(World, DelayedDestroyCountsGameTime) {
    World w = MakeWorld();
    Ref<GameObject> o(w.CreateObject("o"));
    w.time.timeScale = 0.5f;
    // The delay runs on scaled time. At half speed a 0.01 s step adds 0.005 s, so the object
    // outlives 1.9 s of unscaled time.
    w.Destroy(o.Get(), 1.0f);
    for (int i = 0; i < 190; ++i)
        w.Step(0.01f); // 0.95 s of game time
    EXPECT_TRUE(o);
    // Step 201 brings game time to 1.005 s. Going one step beyond the exact 1.0 s at step 200
    // keeps float rounding from deciding the result.
    for (int i = 0; i < 11; ++i)
        w.Step(0.01f);
    EXPECT_FALSE(o);
}

TEST(World, DontDestroyOnLoadKeepsObjectAcrossSceneLoads) {
    auto content = std::make_shared<Content>();
    content->AddScene(0, "menu", [](World& w) { w.CreateObject("MenuThing"); });
    content->AddScene(1, "arena", [](World& w) { w.CreateObject("ArenaThing"); });
    World w = MakeWorld(content);
    w.LoadScene(0);
    w.Step(0.01f);
    GameObject& keeper = w.CreateObject("GooglePlay");
    GameObject& keptChild = w.CreateObject("child", &keeper.transform());
    w.DontDestroyOnLoad(keptChild); // keeps its root
    Ref<GameObject> menuThing(w.Find("MenuThing"));
    ASSERT_TRUE(menuThing);
    // The load is a request carried out by the next Step, which removes the menu's objects and
    // builds the arena.
    w.LoadScene(1);
    EXPECT_TRUE(menuThing); // not before the end of the frame
    w.Step(0.01f);
    EXPECT_FALSE(menuThing);
    EXPECT_NE(w.Find("GooglePlay"), nullptr);
    EXPECT_NE(w.Find("ArenaThing"), nullptr);
    EXPECT_EQ(w.sceneIndex(), 1);
}

TEST(World, FindsSkipInactiveObjectsAndKeepCreationOrder) {
    World w = MakeWorld();
    GameObject& a = w.CreateObject("x");
    a.tag = "Player";
    GameObject& b = w.CreateObject("y");
    b.tag = "Player";
    GameObject& c = w.CreateObject("x");
    c.tag = "Player";
    GameObject& hiddenParent = w.CreateObject("hidden");
    GameObject& d = w.CreateObject("z", &hiddenParent.transform());
    d.tag = "Player";
    // Only the parent is switched off. The child z keeps its own active flag, yet the name and tag
    // searches must leave it out because an ancestor is inactive.
    hiddenParent.SetActive(false);

    EXPECT_EQ(w.Find("x"), &a);
    EXPECT_EQ(w.Find("z"), nullptr);
    EXPECT_EQ(w.FindWithTag("Player"), &a);
    EXPECT_EQ(w.FindGameObjectsWithTag("Player"), (std::vector<GameObject*>{&a, &b, &c}));
    // With the first "x" off, the search moves on to the next one created, c.
    a.SetActive(false);
    EXPECT_EQ(w.Find("x"), &c);
    auto& tc = c.AddComponent<Tracer>();
    EXPECT_EQ(w.FindObjectOfType<Tracer>(), &tc);
}

TEST(World, SendMessageIsDeliveredBetweenFrames) {
    World w = MakeWorld();
    struct Receiver : Component {
        std::vector<std::string> got;
        // SendMessage names its target by string, so the method has to be bound under that name
        // before a message can reach it.
        Receiver() { BindMethod("OnCopied", &Receiver::OnCopied); }
        void OnCopied(const std::string& s) { got.push_back(s); }
    };
    auto& r = w.CreateObject("Plugin").AddComponent<Receiver>();
    w.log.StartCapture();
    w.SendMessage("Plugin", "OnCopied", "/sdcard/model");
    // No object has this name. The message is dropped with a log line that names the target, and
    // capture starts before the sends so that the line is kept.
    w.SendMessage("Nobody", "OnCopied", "x");
    EXPECT_TRUE(r.got.empty());
    w.Step(0.01f);
    EXPECT_EQ(r.got, (std::vector<std::string>{"/sdcard/model"}));
    EXPECT_TRUE(w.log.Contains("Nobody"));
}

TEST(World, InstantiateBuildsRegisteredTemplateAtPose) {
    auto content = std::make_shared<Content>();
    content->AddTemplate("Box", [](World& w) -> GameObject& {
        GameObject& root = w.CreateObject("Box");
        w.CreateObject("Lid", &root.transform()).transform().SetLocalPosition({0, 1, 0});
        return root;
    });
    World w = MakeWorld(content);
    w.log.StartCapture();
    GameObject* box = w.Instantiate("Box", {1, 2, 3}, Quaternion::Euler(0, 90, 0));
    ASSERT_NE(box, nullptr);
    // The lid sits one unit above the root, and a turn about the y axis leaves that offset alone:
    // (1, 2, 3) + (0, 1, 0) = (1, 3, 3).
    const Vector3 lid = box->transform().GetChild(0)->position();
    EXPECT_NEAR(lid.x, 1, 1e-5);
    EXPECT_NEAR(lid.y, 3, 1e-5);
    EXPECT_NEAR(lid.z, 3, 1e-5);
    EXPECT_EQ(w.Instantiate("Missing"), nullptr);
    EXPECT_TRUE(w.log.Contains("Missing"));
}

TEST(World, TransformParentingKeepsWorldPose) {
    World w = MakeWorld();
    GameObject& p = w.CreateObject("p");
    p.transform().SetPosition({10, 0, 0});
    p.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    GameObject& c = w.CreateObject("c");
    c.transform().SetPosition({10, 0, 5});
    // Parenting rewrites the local pose so that the world pose stays: the child is still at z = 5,
    // while its offset is now measured along the parent's turned axes.
    c.transform().SetParent(&p.transform());
    EXPECT_NEAR(c.transform().position().z, 5, 1e-4);
    EXPECT_NEAR(c.transform().localPosition().x, -5, 1e-4); // +z in the world is -x of a parent turned 90°
    EXPECT_EQ(p.transform().GetChild(0), &c.transform());
    EXPECT_EQ(p.transform().GetChild(1), nullptr);
}

TEST(World, InstanceSlotIsPerWorld) {
    World a = MakeWorld();
    World b = MakeWorld();
    auto& t = a.CreateObject("o").AddComponent<Tracer>();
    // Instance returns a reference to the slot, so it is filled by assignment; the other world's
    // slot must stay empty.
    a.Instance<Tracer>() = Ref<Tracer>(t);
    EXPECT_EQ(a.Instance<Tracer>().Get(), &t);
    EXPECT_FALSE(b.Instance<Tracer>());
}

TEST(World, CallMethodChecksArgumentTypes) {
    World w = MakeWorld();
    struct Rpc : Component {
        int actor = 0;
        std::string nick;
        Rpc() { BindMethod("SendInfo", &Rpc::SendInfo); }
        void SendInfo(int a, std::string n) {
            actor = a;
            nick = n;
        }
    };
    auto& r = w.CreateObject("o").AddComponent<Rpc>();
    EXPECT_EQ(r.CallMethod("SendInfo", {Value(int32_t(3)), Value(std::string("Ali 🔰"))}),
              Component::CallResult::Called);
    EXPECT_EQ(r.actor, 3);
    EXPECT_EQ(r.nick, "Ali 🔰");
    // A float is refused for an int parameter, not converted. Both refused calls would have set
    // actor to 1, so the final check for 3 shows that the method body never ran for them.
    EXPECT_EQ(r.CallMethod("SendInfo", {Value(1.0f), Value(std::string("x"))}),
              Component::CallResult::BadArguments);
    EXPECT_EQ(r.CallMethod("SendInfo", {Value(int32_t(1))}), Component::CallResult::BadArguments);
    EXPECT_EQ(r.CallMethod("Nope", {}), Component::CallResult::NoMethod);
    EXPECT_EQ(r.actor, 3);
}

TEST(Log, KeepsUtf8TextsExactly) {
    Log log;
    log.SetEcho(false);
    log.StartCapture();
    const std::string text = "[LagChecker] Player علي ملقلق! Ping = 151 ms 🔰";
    log.Warning(text);
    // Stops the test here if nothing was captured, since the next lines index the first entry.
    ASSERT_EQ(log.Captured().size(), 1u);
    EXPECT_EQ(log.Captured()[0].text, text);
    EXPECT_EQ(log.Captured()[0].level, LogLevel::Warning);
}
