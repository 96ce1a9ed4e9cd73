#pragma once
// Shared pieces of the realtime tests: a callback recorder, a call recorder, templates and scenes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HubHarness.h"
#include "engine/net/NetBehaviour.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkView.h"
#include "engine/net/TransformSync.h"
#include "engine/net/wire/WireCodec.h"

namespace nettest {

using namespace engine;

// Records every callback as a short line ("JoinedRoom", "PlayerLeft 2", "JoinRoomFailed 2 Room is full.").
class CallbackProbe final : public NetBehaviour {
public:
    std::vector<std::string> lines;
    bool Saw(const std::string& line) const {
        for (const auto& l : lines)
            if (l == line)
                return true;
        return false;
    }
    void OnConnectedToMaster() override { lines.push_back("ConnectedToMaster"); }
    void OnJoinedLobby() override { lines.push_back("JoinedLobby"); }
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
        lines.push_back("RoomList " + std::to_string(rooms.size()));
    }
    void OnCreatedRoom() override { lines.push_back("CreatedRoom"); }
    void OnCreateRoomFailed(short code, const std::string& message) override {
        lines.push_back("CreateRoomFailed " + std::to_string(code) + " " + message);
    }
    void OnJoinedRoom() override { lines.push_back("JoinedRoom"); }
    void OnJoinRoomFailed(short code, const std::string& message) override {
        lines.push_back("JoinRoomFailed " + std::to_string(code) + " " + message);
    }
    void OnLeftRoom() override { lines.push_back("LeftRoom"); }
    void OnPlayerEnteredRoom(const NetPlayer& p) override {
        lines.push_back("PlayerEntered " + std::to_string(p.actorNumber));
    }
    void OnPlayerLeftRoom(const NetPlayer& p) override {
        lines.push_back("PlayerLeft " + std::to_string(p.actorNumber) + (p.isInactive ? " inactive" : ""));
    }
    void OnMasterClientSwitched(const NetPlayer& p) override {
        lines.push_back("MasterSwitched " + std::to_string(p.actorNumber));
    }
    void OnDisconnected(DisconnectCause cause) override {
        lines.push_back(std::string("Disconnected ") + DisconnectCauseName(cause));
    }
};

// Appends a line to the world's callback probe, if it has one, so tests can check the order of things.
inline void Trace(World& w, const std::string& line) {
    if (GameObject* o = w.Find("Probe"))
        if (auto* p = o->GetComponent<CallbackProbe>())
            p->lines.push_back(line);
}

// One received call: which method, with which text, who the relay says sent it.
struct CallRecord {
    std::string method;
    std::string text;
    int sender = 0;
    int viewId = 0;
};

// Receives calls by name and records them (with the stamped sender) in order.
class RpcProbe final : public Component {
public:
    std::vector<CallRecord> calls;
    bool insideCall = false;
    // Typed round trip.
    int32_t i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Vector3 v;
    Quaternion q;
    std::vector<Vector3> path;

    RpcProbe() {
        BindMethod("Note", &RpcProbe::Note);
        BindMethod("Typed", &RpcProbe::Typed);
        BindMethod("Claim", &RpcProbe::Claim);
        BindMethod("ClaimLater", &RpcProbe::ClaimLater);
    }
    void Note(const RpcInfo& info, const std::string& text) {
        insideCall = true;
        calls.push_back({"Note", text, info.sender, GetComponent<NetworkView>()->viewId()});
        Trace(world(), "Note " + text);
        insideCall = false;
    }
    void Typed(const RpcInfo& info, int32_t i_, float f_, bool b_, const std::string& s_, Vector3 v_,
               Quaternion q_, const std::vector<Vector3>& path_) {
        i = i_, f = f_, b = b_, s = s_, v = v_, q = q_, path = path_;
        calls.push_back({"Typed", s_, info.sender, 0});
    }
    // An owner-stamped call: the claimed actor number comes first.
    void Claim(const RpcInfo& info, int32_t claimed) {
        calls.push_back({"Claim", std::to_string(claimed), info.sender, 0});
    }
    // Checks the sender a frame after the call, as a receiver that waits for something first would.
    void ClaimLater(const RpcInfo& info, int32_t claimed) { StartRoutine(RecordLater(info, claimed)); }
    Routine RecordLater(RpcInfo info, int32_t claimed) {
        co_await NextFrame();
        calls.push_back({"ClaimLater", std::to_string(claimed), info.sender, 0});
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            out.push_back(c.text);
        return out;
    }

private:
    NetClient& net() const { return world().Service<NetClient>(); }
};

// What a networked copy's Awake saw of its view.
class AwakeProbe final : public Component {
public:
    int viewId = -1, owner = -1;
    bool mine = false;
    Args data;
    void Awake() override {
        auto* v = GetComponent<NetworkView>();
        viewId = v->viewId();
        owner = v->ownerActorNumber();
        mine = v->isMine();
        data = v->instantiationData();
        Trace(world(), "Awake " + std::to_string(viewId));
    }
};

inline std::shared_ptr<Content> MakeContent() {
    auto content = std::make_shared<Content>();
    content->AddTemplate("Box", [](World& w) -> GameObject& {
        GameObject& o = w.CreateObject("Box");
        o.tag = "Object";
        o.AddComponent<NetworkView>();
        o.AddComponent<AwakeProbe>();
        o.AddComponent<RpcProbe>();
        return o;
    });
    content->AddTemplate("Avatar", [](World& w) -> GameObject& {
        GameObject& o = w.CreateObject("Avatar");
        o.tag = "Player";
        o.AddComponent<NetworkView>();
        auto& sync = o.AddComponent<TransformSync>();
        sync.childName = "Camera";
        w.CreateObject("Camera", &o.transform());
        return o;
    });
    content->AddTemplate("Plain", [](World& w) -> GameObject& { return w.CreateObject("Plain"); });
    content->AddScene(0, "menu", [](World& w) { w.CreateObject("Menu"); });
    content->AddScene(1, "arena", [](World& w) {
        GameObject& referee = w.CreateObject("RoundManager");
        auto& view = referee.AddComponent<NetworkView>();
        view.isSceneView = true;
        referee.AddComponent<RpcProbe>();
        GameObject& gate = w.CreateObject("Gate");
        gate.AddComponent<NetworkView>().isSceneView = true;
        gate.AddComponent<RpcProbe>();
    });
    return content;
}

// Adds a probe object that survives scene loads, so callbacks are seen throughout.
inline CallbackProbe& Probe(World& w) {
    if (GameObject* o = w.Find("Probe"))
        return *o->GetComponent<CallbackProbe>();
    GameObject& o = w.CreateObject("Probe");
    w.DontDestroyOnLoad(o);
    return o.AddComponent<CallbackProbe>();
}

inline RpcProbe& ProbeOn(World& w, const std::string& objectName) {
    GameObject* o = w.Find(objectName);
    EXPECT_NE(o, nullptr) << objectName;
    return *o->GetComponent<RpcProbe>();
}

// Connects clients [first, h.clientCount()) and puts them all in `room` (the first one creates it).
inline void EnterRoom(HubHarness& h, const std::string& room, RoomOptions options = {}, size_t first = 0) {
    ASSERT_TRUE(h.RunUntil([&] {
        for (size_t i = first; i < h.clientCount(); ++i)
            if (!h.net(i).isConnected())
                return false;
        return true;
    }));
    for (size_t i = first; i < h.clientCount(); ++i) {
        if (i == first && !h.hub.relay().FindRoom(room))
            h.net(i).CreateRoom(room, options);
        else
            h.net(i).JoinRoom(room);
        ASSERT_TRUE(h.RunUntil([&] { return h.net(i).inRoom(); })) << "client " << i;
    }
}

} // namespace nettest
