#include "Services/Policies/SitActivityTracker.h"

#include "Platform/Idle/IdleTimeSource.h"

SitActivityTracker::SitActivityTracker(IdleTimeSource *idleSource, const QDateTime &now)
    : m_idleSource(idleSource), m_lastActivity(now)
{
}

SitActivityTracker::~SitActivityTracker()
{
    stop();
}

void SitActivityTracker::start()
{
    stop();
    m_started = true;
}

void SitActivityTracker::stop()
{
    m_started = false;
}

void SitActivityTracker::markActive(const QDateTime &now)
{
    m_lastActivity = now;
}

int SitActivityTracker::idleMinutes(const QDateTime &now)
{
    if (m_started && m_idleSource) {
        if (const std::optional<qint64> idle = m_idleSource->millisecondsSinceInput()) {
            const QDateTime input = now.addMSecs(-*idle);
            if (input > m_lastActivity)
                m_lastActivity = input;
        }
    }
    const qint64 seconds = m_lastActivity.secsTo(now);
    return seconds < 60 ? 0 : int(seconds / 60);
}
