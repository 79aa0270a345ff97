#pragma once

#include "Platform/SoftwareUpdate/SoftwareUpdater.h"

// The program's one way into the software updater. Nothing is created or checked
// at launch: the first check the user asks for creates the updater, which then
// lives until the process ends and serves every later check. Main thread only.
namespace AutoUpdateService {

// Creates the updater on first use, then asks it for a user-initiated check; the
// outcome goes to the presenter.
void checkForUpdates();

// How outcomes reach the user (the application's dialog). Applies to the updater
// already made, and to the one a later check makes.
void setPresenter(SoftwareUpdater::Presenter presenter);

// The updater, once a check has created it; null before.
[[nodiscard]] SoftwareUpdater *controller();

} // namespace AutoUpdateService
