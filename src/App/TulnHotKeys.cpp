#include "App/TulnHotKeys.h"

#include "Stores/AppState.h"
#include "Services/Policies/TulnHaptics.h"

namespace TulnHotKeys {

void registerHotKeys(AppState &appState, HotKeyRegistry &hotKeys)
{
    hotKeys.addKeyUpHandler(toggleIsland, [&appState] {
        QMetaObject::invokeMethod(
            &appState,
            [&appState] {
                appState.performIslandEvent(IslandExpandEvent::clickToggle());
                TulnHaptics::perform(appState.settings().hapticMode(), TulnHaptics::Moment::generic);
            },
            Qt::QueuedConnection);
    });
}

} // namespace TulnHotKeys
