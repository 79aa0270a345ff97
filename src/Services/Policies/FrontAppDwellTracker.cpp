/*
 * Remembers the front path and when it changed, and promotes it to settled only while settledPath
 * is being called.
 */
#include "Services/Policies/FrontAppDwellTracker.h"

namespace {
// Far enough back that any dwell time has passed.
const QDateTime &distantPast()
{
    static const QDateTime past = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    return past;
}
} // namespace

FrontAppDwellTracker::FrontAppDwellTracker() : m_changedAt(distantPast()) {}

void FrontAppDwellTracker::noteFrontApp(const QString &path, const QDateTime &now)
{
    if (path == m_currentPath)
        return;
    m_currentPath = path;
    m_changedAt = now;
}

std::optional<QString> FrontAppDwellTracker::settledPath(double dwellSeconds, const QDateTime &now)
{
    if (m_currentPath.isEmpty())
        return std::nullopt;
    const double elapsed = double(m_changedAt.msecsTo(now)) / 1000.0;
    // Promotion needs a call at the right time: with a dwell of 2 seconds, a path in front from 0
    // to 10 never settles if nobody asks between 2 and 10.
    if (elapsed >= dwellSeconds)
        m_settledPath = m_currentPath;
    if (m_settledPath.isEmpty())
        return std::nullopt;
    return m_settledPath;
}

void FrontAppDwellTracker::reset()
{
    m_currentPath.clear();
    m_settledPath.clear();
    m_changedAt = distantPast();
}
