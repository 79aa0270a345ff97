#pragma once

#include "Foundation/Logging/LogFacade.h"
#include "Platform/SystemLog/SystemLog.h"

// The handler that writes a logger's records into the system log. The label's
// first three dot-separated parts name the log subsystem, the last one the category.
class TulnSystemLogSink final : public LogHandler {
public:
    explicit TulnSystemLogSink(const QString &label);

    LogMetadata metadata;
    LogLevel level = LogLevel::info;

    [[nodiscard]] const QString &subsystem() const { return m_subsystem; }
    [[nodiscard]] const QString &category() const { return m_category; }

    // The entry text for a record: the message, then " | " and the merged
    // metadata as key=value pairs sorted by key, when there is any.
    [[nodiscard]] QString format(const QString &message, const LogMetadata *callMetadata) const;
    [[nodiscard]] static SystemLog::Type logType(LogLevel level);

    void log(LogLevel level, const QString &message, const LogMetadata *metadata, const QString &source,
             const char *file, const char *function, int line) override;
    [[nodiscard]] LogLevel logLevel() const override { return level; }
    void setLogLevel(LogLevel l) override { level = l; }
    [[nodiscard]] std::optional<QString> metadataValue(const QString &key) const override;
    void setMetadataValue(const QString &key, const std::optional<QString> &value) override;

private:
    QString m_subsystem;
    QString m_category;
};

namespace TulnLog {

// The log subsystem of Qt's own messages once the bootstrap has run.
inline const QString qtMessageSubsystem = QStringLiteral("com.tulnarix.qt");

// Installs TulnSystemLogSink (level info) as the handler of every logger, and
// routes Qt's messages to the same system log. Runs once per process; later
// calls do nothing.
void bootstrapIfNeeded();
[[nodiscard]] bool didBootstrap();

} // namespace TulnLog
