#include "Platform/Mpris/MprisChangeWatcher.h"

#include "Platform/Mpris/MprisBus.h"

MprisChangeWatcher::MprisChangeWatcher(QDBusConnection connection, int debounceMs, QObject *parent)
    : QObject(parent), m_debounce(debounceMs, 5 * debounceMs)
{
    connect(&m_debounce, &ChangeDebounce::fired, this, &MprisChangeWatcher::changed);
    connection.connect(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameOwnerChanged"), this,
                       SLOT(onNameOwnerChanged(QString, QString, QString)));
    connection.connect(QString(), Mpris::objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                       QStringLiteral("PropertiesChanged"), this, SLOT(onPlayerSignal()));
    connection.connect(QString(), Mpris::objectPath, Mpris::playerInterface, QStringLiteral("Seeked"), this,
                       SLOT(onSeeked()));
}

void MprisChangeWatcher::onSeeked()
{
    Q_EMIT seeked();
    m_debounce.poke();
}

void MprisChangeWatcher::onNameOwnerChanged(const QString &name, const QString &, const QString &)
{
    if (name.startsWith(Mpris::busPrefix))
        m_debounce.poke();
}

void MprisChangeWatcher::onPlayerSignal()
{
    m_debounce.poke();
}
