/*
 * Forwards each call to the service with the tween's id, which is looked up afresh every time; a
 * default-constructed handle has no service and ignores calls.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/TweenService.h"

namespace engine {

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (service_)
        service_->SetEase(id_, ease);
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (service_)
        service_->SetOnComplete(id_, std::move(callback));
    return *this;
}

bool TweenHandle::IsActive() const {
    return service_ && service_->IsActive(id_);
}

void TweenHandle::Kill() {
    if (service_)
        service_->Kill(id_);
}

} // namespace engine
