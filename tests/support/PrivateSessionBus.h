#pragma once

#include <QString>

// A session bus of the test process's own: the first call starts dbus-daemon,
// points DBUS_SESSION_BUS_ADDRESS (inherited by every child) at it and stops it
// at exit. Call before anything touches QDBusConnection::sessionBus(), so tests
// never reach the user's bus. Returns false when no daemon could be started.
namespace PrivateSessionBus {
bool ensure();
QString address();
} // namespace PrivateSessionBus
