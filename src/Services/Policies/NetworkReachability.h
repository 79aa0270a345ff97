#pragma once

#include <QNetworkInformation>

// Whether the network is reachable, from the desktop's network service as Qt
// reports it. Reads never block: they return the last state the service announced.
// Anything unknown (no service, not started yet) counts as online, so a failing
// check never raises a network-lost notice.
namespace NetworkReachability {

// Loads Qt's network-information backend on a thread of its own (its D-Bus set-up
// may block) and follows its changes from then on. Safe to call again.
void start();

[[nodiscard]] bool isOnline();

// The reading for one reachability state: no network, or only link-local, is offline.
[[nodiscard]] bool isOnline(QNetworkInformation::Reachability reachability);

} // namespace NetworkReachability
