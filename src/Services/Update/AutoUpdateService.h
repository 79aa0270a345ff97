#pragma once

class SoftwareUpdater;

// The program's one way into the software updater. Nothing is created or checked
// at launch: the first check the user asks for creates the updater, which then
// lives until the process ends and serves every later check. Main thread only.
namespace AutoUpdateService {

// Creates the updater on first use, then asks it for a user-initiated check; the
// updater shows the outcome in its own window.
void checkForUpdates();

// The updater, once a check has created it; null before.
[[nodiscard]] SoftwareUpdater *controller();

} // namespace AutoUpdateService
