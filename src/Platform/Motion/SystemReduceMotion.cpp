/*
 * Tracks the desktop's animation setting through the settings portal and lets an environment
 * variable overrule it. startWatchingDesktop() subscribes to changes and sends one asynchronous
 * read; both answers end in applyPortalValue(), which stores the inverted value and signals a real
 * change. Until an answer arrives, isEnabled() reports motion as not reduced unless forced. The
 * signal follows the desktop value alone, so it can fire while the variable keeps isEnabled()
 * constant.
 */
#include "Platform/Motion/SystemReduceMotion.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.gnome.desktop.interface");
const QString kKey = QStringLiteral("enable-animations");

// The portal wraps values in one or two variants depending on its version.
QVariant unwrap(QVariant v)
{
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = qvariant_cast<QDBusVariant>(v).variant();
    return v;
}
} // namespace

SystemReduceMotion &SystemReduceMotion::instance()
{
    static SystemReduceMotion *self = new SystemReduceMotion; // lives until exit
    return *self;
}

bool SystemReduceMotion::isEnabled() const
{
    // Values other than exactly "1" or "0", including an unset variable, leave the decision to the
    // desktop.
    const QByteArray forced = qgetenv("CORVANE_REDUCE_MOTION");
    if (forced == "1")
        return true;
    if (forced == "0")
        return false;
    return m_desktopReduce;
}

void SystemReduceMotion::startWatchingDesktop()
{
    if (m_started)
        return;
    // Set before the bus check, so a missing session bus is not tried again later.
    m_started = true;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the read is sent, so a change made in between is not missed.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kNamespace << kKey;
    // No auto-start: a desktop without the portal simply keeps the default.
    call.setAutoStartService(false);
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<QVariant> reply = *w;
        if (!reply.isError())
            applyPortalValue(reply.value());
        w->deleteLater();
    });
}

void SystemReduceMotion::applyPortalValue(const QVariant &value)
{
    const QVariant v = unwrap(value);
    // A value of another type is ignored and the last known preference stays.
    if (v.userType() != QMetaType::Bool)
        return;
    // The setting says whether animations are on, so false from the portal means reduce.
    const bool reduce = !v.toBool();
    if (reduce == m_desktopReduce)
        return;
    m_desktopReduce = reduce;
    Q_EMIT desktopValueChanged(reduce);
}

void SystemReduceMotion::onSettingChanged(const QString &ns, const QString &key, const QDBusVariant &value)
{
    // The portal sends this signal for every setting, so others are filtered out here.
    if (ns == kNamespace && key == kKey)
        applyPortalValue(value.variant());
}
