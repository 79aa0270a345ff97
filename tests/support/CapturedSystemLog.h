#pragma once

#include "Foundation/Logging/TulnLog.h"
#include "Platform/SystemLog/SystemLog.h"
#include "Platform/SystemLog/TulnSystemLogSink.h"

#include <QList>
#include <QMutex>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>

namespace CapturedSystemLogSetup {
// Outside a capture, entries go to standard error, never into the user's journal.
inline void writeToStandardError(const SystemLog::Entry &e)
{
    std::fprintf(stderr, "%s: %s\n", e.subsystem.toUtf8().constData(), e.text.toUtf8().constData());
}
// The loggers take their handler when first used, so the log set-up runs before
// the first test of every program that captures the log, as it runs first in
// the application.
struct Environment final : ::testing::Environment {
    void SetUp() override
    {
        TulnLog::bootstrapIfNeeded();
        SystemLog::setObserverForTesting(&writeToStandardError);
    }
};
inline ::testing::Environment *const registered = ::testing::AddGlobalTestEnvironment(new Environment);
} // namespace CapturedSystemLogSetup

// Everything written to the system log while it lives (our four loggers at every
// level, and Qt's own messages), instead of the journal.
class CapturedSystemLog {
public:
    CapturedSystemLog()
    {
        TulnLog::bootstrapIfNeeded();
        SystemLog::setObserverForTesting([this](const SystemLog::Entry &e) {
            QMutexLocker lock(&m_mutex);
            m_lines.append(e.subsystem + QLatin1Char(' ') + e.text);
        });
        for (Logger *logger : {&TulnLog::island(), &TulnLog::music(), &TulnLog::lyrics(), &TulnLog::ai()}) {
            m_levels.append(logger->logLevel());
            logger->setLogLevel(LogLevel::trace);
        }
    }
    ~CapturedSystemLog()
    {
        SystemLog::setObserverForTesting(&CapturedSystemLogSetup::writeToStandardError);
        int i = 0;
        for (Logger *logger : {&TulnLog::island(), &TulnLog::music(), &TulnLog::lyrics(), &TulnLog::ai()})
            logger->setLogLevel(m_levels.value(i++));
    }
    CapturedSystemLog(const CapturedSystemLog &) = delete;
    CapturedSystemLog &operator=(const CapturedSystemLog &) = delete;

    // False when the loggers were made before the log set-up and write elsewhere.
    [[nodiscard]] static bool reachesSystemLog()
    {
        return dynamic_cast<TulnSystemLogSink *>(&TulnLog::ai().handler()) != nullptr;
    }

    [[nodiscard]] QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    [[nodiscard]] QStringList linesContaining(const QString &needle) const { return lines().filter(needle); }

private:
    mutable QMutex m_mutex;
    QStringList m_lines;
    QList<LogLevel> m_levels;
};
