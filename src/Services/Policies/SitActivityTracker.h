#pragma once

#include <QDateTime>

class IdleTimeSource;

// Knows when the user last used keyboard or pointer, for the sit reminder. While
// started it takes the session's idle time into account; the moment of
// construction counts as activity. markActive() records input seen by the caller.
class SitActivityTracker {
public:
    // `idleSource` may be null (no session idle time) and must outlive the tracker.
    explicit SitActivityTracker(IdleTimeSource *idleSource, const QDateTime &now = QDateTime::currentDateTimeUtc());
    ~SitActivityTracker();
    SitActivityTracker(const SitActivityTracker &) = delete;
    SitActivityTracker &operator=(const SitActivityTracker &) = delete;

    void start();
    void stop();
    [[nodiscard]] bool isStarted() const { return m_started; }

    void markActive(const QDateTime &now = QDateTime::currentDateTimeUtc());

    // Whole minutes since the last activity, truncated; never below 0.
    int idleMinutes(const QDateTime &now = QDateTime::currentDateTimeUtc());

private:
    IdleTimeSource *m_idleSource;
    QDateTime m_lastActivity;
    bool m_started = false;
};
