#pragma once
// ENet's process-wide initialisation, counted so several hosts (relay, clients, tests) can share it.

namespace engine {

// True when ENet is ready; every successful call is paired with EnetRelease().
bool EnetAcquire();
void EnetRelease();

} // namespace engine
