/*
 * Keeps one LineClient per notifier and passes every presence line through SendData, which drops
 * the line unless a connection is open or opening. ConnectToTCPServer therefore has to come before
 * any line, and SendLeave before Close. A copy that Awake marks as later never makes a client, so
 * its lines end in SendData too.
 */
#include "game/lobby/ServerSocketManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/common/GameSettings.h"
#include "game/common/KeepOnePerRun.h"

namespace game {

namespace {

constexpr const char* kObjectName = "SocketManager";

} // namespace

ServerSocketManager::ServerSocketManager() {
    // The bound name is not the method's own: a "Leave" message arrives at LeaveMessage, which
    // takes the string argument that Leave lacks.
    BindMethod("Leave", &ServerSocketManager::LeaveMessage);
}

ServerSocketManager::~ServerSocketManager() = default;

engine::Ref<ServerSocketManager>& ServerSocketManager::Instance(engine::World& world) {
    return world.Instance<ServerSocketManager>();
}

ServerSocketManager* ServerSocketManager::Find(engine::World& world) {
    engine::GameObject* object = world.Find(kObjectName);
    return object ? object->GetComponent<ServerSocketManager>() : nullptr;
}

void ServerSocketManager::Awake() {
    if (!KeepOnePerRun(*this)) {
        // A later visit of the menu: the notifier of the run keeps its connection and its room name.
        laterCopy_ = true;
    }
}

void ServerSocketManager::ConnectToTCPServer() {
    if (laterCopy_)
        return;
    // Made on the first connect and used again by later ones, so the failure callback is set up
    // once.
    if (!client_) {
        client_ = std::make_unique<engine::LineClient>(
            world(), engine::LineClient::Options{
                         .onFailure = [this](engine::LineClient::Failure f, const std::string& why) {
                             ReportFailure(f, why);
                         }});
    }
    const GameSettings& settings = GameSettings::Of(world());
    // The join line may be handed over while the connect is still under way, because
    // connectionOpen counts every state but Closed as open. When Connect returns false, no join is
    // sent.
    if (client_->Connect(settings.presenceHost, settings.presencePort))
        SendData("join:" + RoomName);
}

void ServerSocketManager::SendData(const std::string& message) {
    if (!connectionOpen())
        return;
    client_->SendLine(message);
}

void ServerSocketManager::SendLeave() {
    SendData("leave:" + RoomName);
}

void ServerSocketManager::Leave() {
    SendLeave();
    if (client_)
        client_->Close();
}

void ServerSocketManager::LeaveMessage(std::string /*leftRoom*/) {
    Leave();
}

bool ServerSocketManager::connectionOpen() const {
    return client_ && client_->state() != engine::LineClient::State::Closed;
}

void ServerSocketManager::OnApplicationQuit() {
    if (!laterCopy_)
        SendLeave();
}

void ServerSocketManager::ReportFailure(engine::LineClient::Failure failure, const std::string& why) {
    if (failure == engine::LineClient::Failure::Connect)
        log().Error("TCP connection error: " + why);
    else
        log().Error("SendData error: " + why);
}

} // namespace game
