#include "Services/HotKeys/HotKeyRegistry.h"

#include "Foundation/Logging/TulnLog.h"
#include "Platform/HotKey/GlobalHotKey.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/HotKeys/HotKeyRecording.h"

#include <QAction>
#include <QKeySequence>

#include <vector>

namespace {

bool isKey(QKeyCombination combination)
{
    return HotKeyRecording::completesShortcut(combination.key());
}

std::optional<QKeyCombination> inForceOrNone(QKeyCombination combination)
{
    return isKey(combination) ? std::optional(combination) : std::nullopt;
}

QString toText(std::optional<QKeyCombination> shortcut)
{
    return shortcut ? QKeySequence(*shortcut).toString(QKeySequence::PortableText) : QString();
}

// A record is one key with its modifiers, or the empty text for "no shortcut".
// Anything else (another type, several chords, an unknown key name) is unreadable.
struct Decoded {
    bool readable = false;
    std::optional<QKeyCombination> shortcut;
};

Decoded decode(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QString)
        return {};
    const QString text = stored.toString();
    if (text.isEmpty())
        return {true, std::nullopt};
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (sequence.count() != 1 || !isKey(sequence[0]))
        return {};
    return {true, sequence[0]};
}

} // namespace

struct HotKeyRegistry::Entry {
    QString identifier;
    std::optional<QKeyCombination> inForce;
    std::unique_ptr<GlobalHotKey> hotKey;
    std::vector<std::function<void()>> handlers;
};

HotKeyRegistry::HotKeyRegistry(PreferencesDomain &preferences, HotKeyFactory makeHotKey, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_makeHotKey(std::move(makeHotKey))
{
}

HotKeyRegistry::~HotKeyRegistry() = default;

QString HotKeyRegistry::preferenceKey(const HotKeyName &name)
{
    return QStringLiteral("hotKeys.") + QString::fromLatin1(name.identifier);
}

HotKeyRegistry::Entry &HotKeyRegistry::entry(const HotKeyName &name)
{
    const QString identifier = QString::fromLatin1(name.identifier);
    auto it = m_entries.find(identifier);
    if (it != m_entries.end())
        return *it->second;

    auto e = std::make_unique<Entry>();
    e->identifier = identifier;
    e->inForce = inForceOrNone(name.defaultShortcut);
    const QString key = preferenceKey(name);
    if (m_preferences.contains(key)) {
        const Decoded recorded = decode(m_preferences.storedObject(key));
        if (recorded.readable)
            e->inForce = recorded.shortcut;
        else
            TulnLog::island().error(QStringLiteral("Unreadable recorded shortcut; using the default"),
                                    {{QStringLiteral("name"), identifier}, {QStringLiteral("key"), key}});
    }
    return *m_entries.emplace(identifier, std::move(e)).first->second;
}

void HotKeyRegistry::addKeyUpHandler(const HotKeyName &name, std::function<void()> handler)
{
    Entry &e = entry(name);
    e.handlers.push_back(std::move(handler));
    if (e.hotKey || !m_makeHotKey)
        return;
    e.hotKey = m_makeHotKey();
    if (!e.hotKey)
        return;
    connect(e.hotKey.get(), &GlobalHotKey::released, this, [&e] {
        // A copy: a handler may add another, which then runs from the next release.
        const auto handlers = e.handlers;
        for (const auto &handler : handlers)
            handler();
    });
    applyGrab(e);
}

void HotKeyRegistry::bindMenuEntry(QAction *action, const HotKeyName &name)
{
    const Entry &e = entry(name);
    // The entry names the keys as the settings do ("Shift+Super+I"): after a tab,
    // which a menu shows in its shortcut column instead of Qt's own "Meta+Shift+I".
    const auto show = [action](std::optional<QKeyCombination> shortcut) {
        const QString title = action->text().section(u'\t', 0, 0);
        action->setText(shortcut ? title + u'\t' + HotKeyRecording::displayText(*shortcut) : title);
        action->setShortcut(shortcut ? QKeySequence(*shortcut) : QKeySequence());
    };
    show(e.inForce);
    connect(this, &HotKeyRegistry::shortcutChanged, action, [&e, show](const QString &identifier) {
        if (identifier == e.identifier)
            show(e.inForce);
    });
}

std::optional<QKeyCombination> HotKeyRegistry::shortcut(const HotKeyName &name)
{
    return entry(name).inForce;
}

void HotKeyRegistry::setShortcut(const HotKeyName &name, QKeyCombination shortcut)
{
    record(name, inForceOrNone(shortcut));
}

void HotKeyRegistry::clearShortcut(const HotKeyName &name)
{
    record(name, std::nullopt);
}

void HotKeyRegistry::record(const HotKeyName &name, std::optional<QKeyCombination> shortcut)
{
    Entry &e = entry(name);
    m_preferences.set(preferenceKey(name), toText(shortcut));
    if (e.inForce == shortcut)
        return;
    e.inForce = shortcut;
    applyGrab(e);
    Q_EMIT shortcutChanged(e.identifier);
}

void HotKeyRegistry::applyGrab(Entry &e)
{
    if (!e.hotKey)
        return;
    if (!e.inForce) {
        e.hotKey->unbind();
        return;
    }
    if (!e.hotKey->bind(*e.inForce))
        TulnLog::island().warning(
            QStringLiteral("The shortcut could not be grabbed; another application may hold it"),
            {{QStringLiteral("name"), e.identifier}, {QStringLiteral("shortcut"), toText(e.inForce)}});
}
