#include "App/TulnHotKeys.h"

#include "App/AppState.h"
#include "Platform/HotKey/GlobalHotKey.h"
#include "Services/Logging/TulnLog.h"
#include "Services/Policies/TulnHaptics.h"

namespace TulnHotKeys {

bool registerHotKeys(AppState &appState, GlobalHotKey &hotKey)
{
    QObject::connect(
        &hotKey, &GlobalHotKey::released, &appState,
        [&appState] {
            appState.performIslandEvent(IslandExpandEvent::clickToggle());
            TulnHaptics::perform(appState.settings().hapticMode(), TulnHaptics::Moment::generic);
        },
        Qt::QueuedConnection);
    if (hotKey.bind(toggleIslandDefault))
        return true;
    TulnLog::island().warning(QStringLiteral("The island shortcut could not be bound"),
                              {{QStringLiteral("name"), QString::fromLatin1(toggleIslandName)}});
    return false;
}

} // namespace TulnHotKeys
