#pragma once
// The network identity of an object: its view id, its owner's actor number and whether this client owns it.
// Networked copies get theirs from NetClient::Instantiate before their Awake. A view placed in a scene with
// isSceneView belongs to the room: it is controlled by the master client, reports the master as its owner,
// and gets the same id on every client (sceneViewId when set, else the lowest free scene id, in the order
// the scene builds its views).
//
// RPC("Name", target, args…) calls every component of this object that bound "Name" (BindMethod), with the
// arguments as typed values: int, float, bool, string, Vector3, Quaternion, arrays of these, Bytes.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Value.h"
#include "engine/net/NetTypes.h"

namespace engine {

class NetClient;

// The argument conversions of RPC(): plain ints and doubles become int32 and float.
template <class T> Value ToNetValue(T&& v) {
    using P = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<P, bool>)
        return Value(bool(v));
    else if constexpr (std::is_integral_v<P>)
        return Value(int32_t(v));
    else if constexpr (std::is_floating_point_v<P>)
        return Value(float(v));
    else if constexpr (std::is_convertible_v<T, std::string_view> && !std::is_same_v<P, Value>)
        return Value(std::string(std::string_view(v)));
    else
        return Value(std::forward<T>(v));
}

class NetworkView final : public Component {
public:
    // Scene data.
    bool isSceneView = false;
    int sceneViewId = 0; // fixed id for a scene view (1 .. 99999); 0: assigned in build order

    int viewId() const { return viewId_; }
    // The owner's actor number; for a scene view the current master client's.
    int ownerActorNumber() const;
    // This client controls the view: it owns it, or it is the master client and the view is a scene view.
    bool isMine() const;
    uint8_t group() const { return group_; }
    const Args& instantiationData() const { return data_; }

    template <class... A> void RPC(std::string_view method, RpcTarget target, A&&... args) {
        RpcArgs(method, target, Args{ToNetValue(std::forward<A>(args))...});
    }
    template <class... A> void RPC(std::string_view method, const NetPlayer& player, A&&... args) {
        RpcToPlayer(method, player.actorNumber, Args{ToNetValue(std::forward<A>(args))...});
    }
    void RpcArgs(std::string_view method, RpcTarget target, Args args);
    void RpcToPlayer(std::string_view method, int actorNumber, Args args);

    void Awake() override;
    void OnDestroy() override;

    // Set by the network client.
    void SetIdentity(int viewId, int ownerActor, uint8_t group, Args data);
    bool registered = false;

private:
    NetClient& net() const;
    int viewId_ = 0;
    int ownerActor_ = 0;
    uint8_t group_ = 0;
    Args data_;
};

} // namespace engine
