#pragma once

#include <QDBusVariant>
#include <QObject>

// The desktop's "reduce motion" preference. CORVANE_REDUCE_MOTION=1/0 overrides it
// (read on every call). Otherwise the value comes from the XDG settings portal
// (org.gnome.desktop.interface enable-animations), fetched asynchronously and kept
// up to date from the portal's SettingChanged signal, so reading never blocks.
class SystemReduceMotion : public QObject {
    Q_OBJECT
public:
    static SystemReduceMotion &instance();

    [[nodiscard]] bool isEnabled() const;

    // Asks the portal (once); later calls do nothing. Without a session bus the
    // desktop value stays "animations on".
    void startWatchingDesktop();

Q_SIGNALS:
    void desktopValueChanged(bool reduceMotion);

private:
    SystemReduceMotion() = default;
    void applyPortalValue(const QVariant &value);
    Q_SLOT void onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value);

    bool m_desktopReduce = false;
    bool m_started = false;
};
