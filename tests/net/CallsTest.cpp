// Remote procedure calls, networked objects and scene views on the in-process hub.
#include "NetTestSupport.h"

using namespace nettest;

namespace {

// Puts three clients in room r1 on one in-process hub and follows calls, events, objects and scene
// views between them. A test acts on one client, runs the hub for a while and then reads what the
// probes on the others recorded. Clients count from 0 and actors from 1 in order of entry, so
// client i is actor i + 1 and client 0 starts as the master. What must happen at once is checked
// before the next Run.
struct NetRoom3 : ::testing::Test {
    HubHarness h{{}, MakeContent()};
    void SetUp() override {
        for (const char* n : {"a", "b", "c"})
            Probe(h.AddClient(n));
        EnterRoom(h, "r1");
    }
    // Each client holds its own copy of a networked object under the same view id, so the id taken
    // on the creator finds the copy anywhere once a Run has delivered it.
    RpcProbe& BoxOn(size_t client, int viewId) {
        NetworkView* v = h.net(client).FindView(viewId);
        EXPECT_NE(v, nullptr) << "client " << client << " view " << viewId;
        return *v->GetComponent<RpcProbe>();
    }
};

TEST_F(NetRoom3, ACallToAllRunsOnTheSenderInsideTheSend) {
    GameObject* box = h.net(0).Instantiate("Box", {}, {});
    ASSERT_NE(box, nullptr);
    auto& mine = *box->GetComponent<RpcProbe>();
    const int id = box->GetComponent<NetworkView>()->viewId();
    h.Run(0.1);
    // The local call happens inside RPC itself, while the copies on clients 1 and 2 hear of it
    // through the relay.
    box->GetComponent<NetworkView>()->RPC("Note", RpcTarget::All, "hello");
    // Ran already, before any step, with the local actor as sender.
    ASSERT_EQ(mine.calls.size(), 1u);
    EXPECT_EQ(mine.calls[0].sender, 1);
    h.Run(0.1);
    for (size_t i : {1u, 2u}) {
        ASSERT_EQ(BoxOn(i, id).calls.size(), 1u) << i;
        EXPECT_EQ(BoxOn(i, id).calls[0].text, "hello");
        EXPECT_EQ(BoxOn(i, id).calls[0].sender, 1);
    }
    EXPECT_EQ(mine.calls.size(), 1u); // not echoed back
}

TEST_F(NetRoom3, TargetsReachTheRightClients) {
    // Created by client 1 so that the sender, the master (client 0) and the third player are three
    // different clients. With client 0 as sender, a call to the master could not be told from a
    // local one.
    GameObject* box = h.net(1).Instantiate("Box", {}, {});
    const int id = box->GetComponent<NetworkView>()->viewId();
    h.Run(0.1);
    auto* view = box->GetComponent<NetworkView>();
    view->RPC("Note", RpcTarget::Others, "others");
    view->RPC("Note", RpcTarget::MasterClient, "master");
    // The list is in actor order, so index 2 is actor 3.
    view->RPC("Note", h.net(1).playerList()[2], "to c"); // actor 3
    view->RPC("Note", h.net(1).localPlayer(), "to me");  // runs here at once
    h.Run(0.2);
    // Client 0 gets "others" as a non-sender and "master" as the master; client 2 gets "others"
    // and the call addressed to it. The sender sees nothing but the call to itself.
    EXPECT_EQ(BoxOn(0, id).texts(), (std::vector<std::string>{"others", "master"}));
    EXPECT_EQ(BoxOn(1, id).texts(), (std::vector<std::string>{"to me"}));
    EXPECT_EQ(BoxOn(2, id).texts(), (std::vector<std::string>{"others", "to c"}));
    // The master's own call to the master runs at once on it.
    auto* masterView = h.net(0).FindView(id);
    // There is no Run before the check, so a trip through the relay would come too late.
    masterView->RPC("Note", RpcTarget::MasterClient, "self");
    EXPECT_EQ(BoxOn(0, id).texts().back(), "self");
}

TEST_F(NetRoom3, TypedArgumentsRoundTrip) {
    GameObject* box = h.net(0).Instantiate("Box", {}, {});
    const int id = box->GetComponent<NetworkView>()->viewId();
    h.Run(0.1);
    const std::vector<Vector3> path{{1, 2, 3}, {-4.5f, 0, 1e6f}};
    // The values include a negative number, right-to-left text with a four-byte character, and a
    // list of vectors.
    box->GetComponent<NetworkView>()->RPC("Typed", RpcTarget::Others, -42, 0.25f, true, std::string("نص 🔥"),
                                          Vector3{5.197056f, 2.38f, -5.93f}, Quaternion{0, 1, 0, 0}, path);
    h.Run(0.1);
    const RpcProbe& got = BoxOn(2, id);
    ASSERT_EQ(got.calls.size(), 1u);
    EXPECT_EQ(got.i, -42);
    EXPECT_EQ(got.f, 0.25f);
    EXPECT_TRUE(got.b);
    EXPECT_EQ(got.s, "نص 🔥");
    // The comparison is exact, so floats have to cross the wire without rounding.
    EXPECT_EQ(got.v, (Vector3{5.197056f, 2.38f, -5.93f}));
    EXPECT_EQ(got.q, (Quaternion{0, 1, 0, 0}));
    EXPECT_EQ(got.path, path);
}

TEST_F(NetRoom3, UnhandledOrMisfittingCallsLogAWarning) {
    GameObject* box = h.net(0).Instantiate("Box", {}, {});
    const int id = box->GetComponent<NetworkView>()->viewId();
    h.Run(0.1);
    auto* view = box->GetComponent<NetworkView>();
    // The two calls fail differently: no component knows the first name, while the second name is
    // known but does not take two ints. Both go to all, so the sender logs the warnings as well.
    view->RPC("Missing", RpcTarget::All, 1);
    view->RPC("Note", RpcTarget::All, 1, 2);
    h.Run(0.1);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(h.client(i).log.Contains("RPC \"Missing\" on Box: no component has this method")) << i;
        EXPECT_TRUE(h.client(i).log.Contains("RPC \"Note\" on Box: arguments (int, int) do not fit")) << i;
    }
    // A call whose arguments do not fit is dropped whole, not run with some of them.
    EXPECT_TRUE(BoxOn(1, id).calls.empty());
}

TEST_F(NetRoom3, TheRelayStampsTheTrueSender) {
    GameObject* box = h.net(0).Instantiate("Box", {}, {});
    const int id = box->GetComponent<NetworkView>()->viewId();
    h.Run(0.1);
    // Client c claims to be actor 1, in the stamp and in the argument.
    h.net(2).SendRaw(NetChannel::Reliable,
                     Encode(WireRpc{.sender = 1, .viewId = id, .method = "Claim", .args = {int32_t(1)}}));
    h.Run(0.1);
    const auto& calls = BoxOn(0, id).calls;
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "1"); // what it claims
    EXPECT_EQ(calls[0].sender, 3); // who it is
}

TEST_F(NetRoom3, TheStampedSenderOutlivesAWaitInTheReceiver) {
    GameObject* box = h.net(0).Instantiate("Box", {}, {});
    const int id = box->GetComponent<NetworkView>()->viewId();
    h.Run(0.1);
    // The receiver notes the sender after a wait, when the message has long been handled. The
    // sender must therefore stay with the call and not be read from state that lasts just for the
    // dispatch.
    box->GetComponent<NetworkView>()->RPC("ClaimLater", RpcTarget::All, 1);
    h.Run(0.2);
    for (size_t c : {0u, 1u, 2u}) {
        const auto& calls = BoxOn(c, id).calls;
        ASSERT_EQ(calls.size(), 1u) << c;
        EXPECT_EQ(calls[0].sender, 1) << c;
    }
}

TEST_F(NetRoom3, InstantiateSetsTheViewBeforeAwakeOnEveryClient) {
    GameObject* box = h.net(1).Instantiate("Box", {1, 2, 3}, Quaternion::Euler(0, 90, 0), 0,
                                           {int32_t(7), std::string("x")});
    ASSERT_NE(box, nullptr);
    // The probe's fields were recorded during Awake, so they are right only if the id, owner and
    // data were set before the component woke. Setting them afterwards would leave the defaults
    // here.
    const auto& local = *box->GetComponent<AwakeProbe>();
    // Actor 2's first object: 2 * 100000 + 1 = 200001. Separate ranges let clients number objects
    // without asking the relay.
    EXPECT_EQ(local.viewId, 2 * kViewIdsPerActor + 1);
    EXPECT_EQ(local.owner, 2);
    EXPECT_TRUE(local.mine);
    h.Run(0.1);
    // Clients 0 and 2 build their copies from the message and must end up with the creator's id,
    // owner, data and position, but not as their own.
    for (size_t i : {0u, 2u}) {
        NetworkView* v = h.net(i).FindView(local.viewId);
        ASSERT_NE(v, nullptr);
        const auto& remote = *v->GetComponent<AwakeProbe>();
        EXPECT_EQ(remote.viewId, local.viewId);
        EXPECT_EQ(remote.owner, 2);
        EXPECT_FALSE(remote.mine);
        EXPECT_EQ(remote.data, (Args{int32_t(7), std::string("x")}));
        EXPECT_EQ(v->transform().position(), (Vector3{1, 2, 3}));
        EXPECT_FALSE(v->isMine());
        EXPECT_EQ(v->ownerActorNumber(), 2);
    }
    // Each networked object gets its own id.
    GameObject* second = h.net(1).Instantiate("Box", {}, {});
    EXPECT_EQ(second->GetComponent<NetworkView>()->viewId(), 2 * kViewIdsPerActor + 2);
}

TEST_F(NetRoom3, InstantiateRefusesATemplateWithoutAView) {
    EXPECT_EQ(h.net(0).Instantiate("Plain", {}, {}), nullptr);
    EXPECT_TRUE(h.client(0).log.Contains("the template has no NetworkView"));
    // The refusal must leave no half-made object in the scene.
    EXPECT_EQ(h.client(0).Find("Plain"), nullptr);
}

TEST_F(NetRoom3, ALaterPlayerGetsTheObjectsThenTheBufferedCallsInOrder) {
    // The arena holds the RoundManager, so it has to be loaded before the referee view can be
    // used.
    h.net(0).LoadLevel(1);
    h.net(1).LoadLevel(1);
    h.net(2).LoadLevel(1);
    h.Run(0.1);
    GameObject* boxA = h.net(0).Instantiate("Box", {}, {});
    auto* referee = h.client(0).Find("RoundManager")->GetComponent<NetworkView>();
    referee->RPC("Note", RpcTarget::AllBuffered, "round start 1");
    boxA->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "box 1");
    GameObject* boxB = h.net(1).Instantiate("Box", {}, {});
    boxB->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "box b");
    // This call reaches the players present but is not kept, so it must be missing from the
    // newcomer's trace.
    referee->RPC("Note", RpcTarget::All, "not buffered");
    referee->RPC("Note", RpcTarget::AllBuffered, "round end 1");
    h.Run(0.2);

    // The newcomer loads the arena on entering, as the lobby does; what reaches it is traced in order.
    World& d = h.AddClient("d");
    auto& trace = Probe(d);
    struct Loader final : NetBehaviour {
        void OnJoinedRoom() override { net().LoadLevel(1); }
    };
    // Entering the room and loading the arena overlap here. The replay has to wait for the scene,
    // or the referee's calls would meet an unknown view.
    d.CreateObject("Loader").AddComponent<Loader>();
    EnterRoom(h, "r1", {}, 3);
    h.Run(0.3);
    const std::string idA = std::to_string(boxA->GetComponent<NetworkView>()->viewId());
    const std::string idB = std::to_string(boxB->GetComponent<NetworkView>()->viewId());
    std::vector<std::string> seen;
    // The probe also records lines for other callbacks, so just the objects waking and the calls
    // are compared.
    for (const std::string& line : trace.lines)
        if (line.starts_with("Awake") || line.starts_with("Note"))
            seen.push_back(line);
    // Both objects come before any call, although box b was created after two of the calls. The
    // calls then keep the order in which they were made, across both senders.
    EXPECT_EQ(seen, (std::vector<std::string>{"Awake " + idA, "Awake " + idB, "Note round start 1",
                                              "Note box 1", "Note box b", "Note round end 1"}));
    EXPECT_FALSE(d.log.Contains("unknown view"));
}

TEST_F(NetRoom3, ALeavingPlayersObjectsAndBufferedCallsGoForEveryone) {
    GameObject* boxB = h.net(1).Instantiate("Box", {}, {});
    const int idB = boxB->GetComponent<NetworkView>()->viewId();
    GameObject* boxA = h.net(0).Instantiate("Box", {}, {});
    const int idA = boxA->GetComponent<NetworkView>()->viewId();
    h.Run(0.1);
    // Three buffered calls tell the cases apart: b through its own box, b through a's box, and a
    // through a's box. The middle one must go with its sender even though its view stays.
    boxB->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "b's call");
    h.net(1).FindView(idA)->RPC("Note", RpcTarget::AllBuffered, "b through a");
    boxA->GetComponent<NetworkView>()->RPC("Note", RpcTarget::AllBuffered, "a's call");
    h.Run(0.1);
    ASSERT_NE(h.net(2).FindView(idB), nullptr);

    h.net(1).LeaveRoom();
    h.Run(0.2);
    EXPECT_EQ(h.net(0).FindView(idB), nullptr);
    EXPECT_EQ(h.net(2).FindView(idB), nullptr);
    EXPECT_EQ(h.net(1).FindView(idB), nullptr); // the leaver drops its room objects too
    EXPECT_NE(h.net(2).FindView(idA), nullptr);

    h.AddClient("d");
    EnterRoom(h, "r1", {}, 3);
    h.Run(0.2);
    EXPECT_EQ(h.net(3).FindView(idB), nullptr);
    ASSERT_NE(h.net(3).FindView(idA), nullptr);
    // Of the three calls only a's own is left for a newcomer, since the other two were sent by the
    // player who left.
    EXPECT_EQ(h.net(3).FindView(idA)->GetComponent<RpcProbe>()->texts(),
              (std::vector<std::string>{"a's call"}));
    // Looks at the relay's own records too: a leftover object or call there would be replayed to
    // everyone who enters later.
    const RelayRoom* room = h.hub.relay().FindRoom("r1");
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->objects.size(), 1u);
    EXPECT_EQ(room->buffered.size(), 1u);
}

TEST_F(NetRoom3, SceneViewsShareIdsAndFollowTheMaster) {
    for (size_t i = 0; i < 3; ++i)
        h.net(i).LoadLevel(1);
    h.Run(0.1);
    for (size_t i = 0; i < 3; ++i) {
        auto* referee = h.client(i).Find("RoundManager")->GetComponent<NetworkView>();
        auto* gate = h.client(i).Find("Gate")->GetComponent<NetworkView>();
        // Scene views have small fixed ids, the same on each client, well below actor 1's range,
        // which starts at 100001.
        EXPECT_EQ(referee->viewId(), 1);
        EXPECT_EQ(gate->viewId(), 2);
        // A scene view has no creator, so its owner is whoever is master at the moment.
        EXPECT_EQ(referee->ownerActorNumber(), 1);
        EXPECT_EQ(referee->isMine(), i == 0);
    }
    h.net(0).SetMasterClient(2);
    // The change travels through the relay, so the test waits until both the old master and a
    // bystander know of it.
    ASSERT_TRUE(
        h.RunUntil([&] { return h.net(2).masterClientActor() == 2 && h.net(0).masterClientActor() == 2; }));
    for (size_t i = 0; i < 3; ++i) {
        auto* referee = h.client(i).Find("RoundManager")->GetComponent<NetworkView>();
        EXPECT_EQ(referee->ownerActorNumber(), 2);
        EXPECT_EQ(referee->isMine(), i == 1);
    }
    // Any client may call through the referee view.
    h.client(2)
        .Find("RoundManager")
        ->GetComponent<NetworkView>()
        ->RPC("Note", RpcTarget::MasterClient, "join");
    h.Run(0.1);
    // The call arrives at client 1, which shows that the target is worked out from the current
    // master and not from the first one.
    EXPECT_EQ(ProbeOn(h.client(1), "RoundManager").texts(), (std::vector<std::string>{"join"}));
}

TEST_F(NetRoom3, LoadLevelHoldsMessagesUntilTheSceneIsBuilt) {
    // The master's referee message arrives in the same frame as the scene load is asked for.
    for (size_t i = 0; i < 2; ++i)
        h.net(i).LoadLevel(1);
    h.Run(0.1);
    // Client 2 has not loaded the arena yet, so it has no view for this call.
    h.client(0).Find("RoundManager")->GetComponent<NetworkView>()->RPC("Note", RpcTarget::Others, "early");
    // Steps the hub alone, without the clients' frames, so the message sits unread when client 2
    // asks for the level. Handling it before the scene is built would lose it.
    h.hub.Step(HubHarness::kFrame); // delivered to c's inbox
    h.net(2).LoadLevel(1);          // c asks for the arena before its next frame
    h.Run(0.1);
    EXPECT_EQ(ProbeOn(h.client(2), "RoundManager").texts(), (std::vector<std::string>{"early"}));
}

TEST(NetSceneSync, TheMastersLevelFollowsToOthersAndLaterPlayers) {
    HubHarness h({}, MakeContent());
    for (int i = 0; i < 2; ++i)
        h.AddClient();
    // Set before entering the room, which is why this test builds its own hub and does not use the
    // fixture, whose clients are already inside.
    for (size_t i = 0; i < 2; ++i)
        h.net(i).automaticallySyncScene = true;
    EnterRoom(h, "r1");
    h.net(0).LoadLevel(1);
    ASSERT_TRUE(h.RunUntil([&] { return h.client(1).sceneIndex() == 1; }));
    h.AddClient();
    h.net(2).automaticallySyncScene = true;
    // The level was loaded before this client existed, so it has to learn of it on entering.
    EnterRoom(h, "r1", {}, 2);
    EXPECT_TRUE(h.RunUntil([&] { return h.client(2).sceneIndex() == 1; }));
    // A non-master's load stays its own.
    h.net(1).LoadLevel(0);
    h.Run(0.2);
    EXPECT_EQ(h.client(0).sceneIndex(), 1);
}

TEST_F(NetRoom3, RaisedEventsReachTheirReceiversWithTheStampedSender) {
    // Sized up front, since each handler writes to the list at its client's index.
    std::vector<std::vector<NetEvent>> got(3);
    for (size_t i = 0; i < 3; ++i)
        h.net(i).AddEventHandler([&got, i](const NetEvent& e) { got[i].push_back(e); });
    // By default an event skips its sender. Client 0 therefore gets events 1, 2 and 3, client 1
    // gets just its own event 2, and client 2 gets 1 and 2.
    h.net(1).RaiseEvent(1, {std::string("to others")});
    h.net(1).RaiseEvent(2, {int32_t(5), 1.5f}, EventReceivers::All, false);
    h.net(2).RaiseEvent(3, {}, EventReceivers::MasterClient);
    h.Run(0.2);
    ASSERT_EQ(got[0].size(), 3u);
    EXPECT_EQ(got[0][0].code, 1);
    EXPECT_EQ(got[0][0].sender, 2);
    EXPECT_EQ(got[0][0].content, (Args{std::string("to others")}));
    EXPECT_EQ(got[0][2].code, 3);
    EXPECT_EQ(got[0][2].sender, 3);
    ASSERT_EQ(got[1].size(), 1u); // All includes the sender
    EXPECT_EQ(got[1][0].code, 2);
    EXPECT_EQ(got[2].size(), 2u);
    // A removed handler hears nothing more.
    h.net(0).RemoveEventHandler(1);
    h.net(1).RaiseEvent(4, {});
    h.Run(0.1);
    EXPECT_EQ(got[0].size(), 3u);
}

TEST_F(NetRoom3, VoiceFramesReachTheOthers) {
    std::vector<std::pair<int, size_t>> heard;
    // Records the sender and length of each frame, enough to show that one frame of 40 bytes came
    // from actor 1.
    h.net(2).AddVoiceHandler(
        [&](int sender, const Bytes& frame) { heard.emplace_back(sender, frame.size()); });
    h.net(0).SendVoice(Bytes(40, 1));
    h.Run(0.1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], (std::pair<int, size_t>{1, 40}));
}

TEST(NetCalls, OutsideARoomNothingIsSent) {
    HubHarness h({}, MakeContent());
    World& a = h.AddClient();
    GameObject& o = a.CreateObject("Loose");
    auto& view = o.AddComponent<NetworkView>();
    o.AddComponent<RpcProbe>();
    // The target includes the sender, yet outside a room even the local run is left out. The probe
    // stays empty, and Instantiate gives null for the same reason.
    view.RPC("Note", RpcTarget::All, "x");
    EXPECT_TRUE(a.log.Contains("not sent: not in a room"));
    EXPECT_TRUE(o.GetComponent<RpcProbe>()->calls.empty());
    EXPECT_EQ(h.net(0).Instantiate("Box", {}, {}), nullptr);
}

} // namespace
