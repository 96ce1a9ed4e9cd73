/*
 * Submit either starts a request or parks the snapshot; Poll, hooked into the NetworkReceive
 * phase, logs a finished reply and starts the oldest waiting save. An engaged request_ is what
 * marks a save as in flight, so waiting_ grows only while request_ is set, and Send is called only
 * when it is empty.
 */
#include "game/account/SaveQueue.h"

#include <algorithm>

#include "engine/http/Http.h"
#include "game/account/BackendWebService.h"
#include "game/account/WithoutSecrets.h"

namespace game {

SaveQueue::SaveQueue(engine::World& world) : world_(world) {
    // Made first, so its poll runs before ours and a reply is handled in the frame it arrives.
    engine::Http::Of(world_);
    hook_ = world_.AddPhaseHook(engine::Phase::NetworkReceive, [this] { Poll(); });
}

SaveQueue::~SaveQueue() {
    world_.RemovePhaseHook(hook_);
}

SaveQueue::Ticket SaveQueue::Submit(int32_t idPlayer, std::string url, std::string body) {
    Save save{next_++, idPlayer, std::move(url), std::move(body)};
    const Ticket ticket = save.ticket;
    if (!request_) {
        Send(std::move(save));
        return ticket;
    }
    // With 7 and 9 waiting, in that order, a new save of account 7 takes over the waiting 7's
    // place and still goes out before 9.
    const auto same = std::find_if(waiting_.begin(), waiting_.end(),
                                   [idPlayer](const Save& s) { return s.idPlayer == idPlayer; });
    if (same != waiting_.end())
        *same = std::move(save);
    else
        waiting_.push_back(std::move(save));
    return ticket;
}

// Finished tickets are not recorded: an issued ticket that is neither in flight nor waiting must
// be done. Zero and numbers not yet issued are turned away first, or they would pass as settled.
bool SaveQueue::Settled(Ticket ticket) const {
    if (ticket == 0 || ticket >= next_)
        return false;
    if (request_ && ticket == sending_)
        return false;
    return std::none_of(waiting_.begin(), waiting_.end(),
                        [ticket](const Save& s) { return s.ticket == ticket; });
}

void SaveQueue::Send(Save save) {
    sending_ = save.ticket;
    request_.emplace(BackendWebService::PostTo(world_, std::move(save.url), std::move(save.body)));
}

void SaveQueue::Poll() {
    if (!request_ || !request_->done())
        return;
    const engine::HttpResponse& reply = request_->response();
    if (reply.success)
        world_.log.Info("SaveGame Success: " + WithoutSecrets(reply.body));
    else
        world_.log.Error("SaveGame Error: " + reply.error);
    // The reply may refer into the request, so the reset has to follow the logging.
    request_.reset();
    sending_ = 0;
    if (waiting_.empty())
        return;
    Save next = std::move(waiting_.front());
    waiting_.erase(waiting_.begin());
    Send(std::move(next));
}

} // namespace game
