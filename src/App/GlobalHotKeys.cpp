#include "App/GlobalHotKeys.h"

#include "App/TulnHotKeys.h"
#include "Foundation/Logging/TulnLog.h"
#include "Services/HotKeys/HotKeyRecording.h"
#include "Services/HotKeys/HotKeyRegistry.h"

#include <QQmlEngine>

namespace {

constexpr auto kRegistryProperty = "corvaneHotKeyRegistry";

} // namespace

void GlobalHotKeys::attach(QQmlEngine &engine, HotKeyRegistry &registry)
{
    engine.setProperty(kRegistryProperty, QVariant::fromValue<QObject *>(&registry));
}

void GlobalHotKeys::attachAs(QQmlEngine &to, const QQmlEngine &from)
{
    to.setProperty(kRegistryProperty, from.property(kRegistryProperty));
}

GlobalHotKeys *GlobalHotKeys::create(QQmlEngine *engine, QJSEngine *)
{
    auto *registry = qobject_cast<HotKeyRegistry *>(engine->property(kRegistryProperty).value<QObject *>());
    return new GlobalHotKeys(registry);
}

GlobalHotKeys::GlobalHotKeys(HotKeyRegistry *registry) : m_registry(registry)
{
    if (m_registry)
        connect(m_registry, &HotKeyRegistry::shortcutChanged, this, [this](const QString &identifier) {
            if (identifier == QLatin1String(TulnHotKeys::toggleIsland.identifier))
                Q_EMIT toggleIslandChanged();
        });
}

QString GlobalHotKeys::toggleIslandText() const
{
    const std::optional<QKeyCombination> shortcut =
        m_registry ? m_registry->shortcut(TulnHotKeys::toggleIsland) : TulnHotKeys::toggleIsland.defaultShortcut;
    return shortcut ? HotKeyRecording::displayText(*shortcut) : QStringLiteral("未设置");
}

bool GlobalHotKeys::completesShortcut(int key) const
{
    return HotKeyRecording::completesShortcut(Qt::Key(key));
}

QString GlobalHotKeys::recordToggleIsland(int key, int modifiers)
{
    const QKeyCombination pressed =
        HotKeyRecording::normalized(QKeyCombination(Qt::KeyboardModifiers(modifiers), Qt::Key(key)));
    if (const std::optional<QString> refused = HotKeyRecording::refusal(pressed))
        return *refused;
    if (!m_registry)
        return QStringLiteral("快捷键暂不可用");
    m_registry->setShortcut(TulnHotKeys::toggleIsland, pressed);
    TulnLog::island().info(
        QStringLiteral("Recorded the island shortcut %1").arg(HotKeyRecording::displayText(pressed)));
    return {};
}
