/*
 * Turns logger records and Qt's own messages into system log entries. A record passes the sink's
 * level check, has its metadata merged into its text and its level mapped to an entry type, and
 * then goes to SystemLog::write. Qt messages take a separate handler that calls the same function
 * directly, so no sink's level or metadata applies to them. Both routes are installed together by
 * bootstrapIfNeeded.
 */
#include "Platform/SystemLog/TulnSystemLogSink.h"

#include <QStringList>

#include <atomic>

TulnSystemLogSink::TulnSystemLogSink(const QString &label)
{
    // Empty parts are dropped first, so "a..b" counts as two. "com.x.app.net" gives subsystem
    // "com.x.app" and category "net"; "a.b" gives "a.b" and "b"; "net" alone gets the fixed
    // subsystem.
    const QStringList parts = label.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    m_subsystem = parts.size() >= 2 ? parts.mid(0, 3).join(QLatin1Char('.')) : QStringLiteral("com.tulnarix");
    m_category = parts.isEmpty() ? label : parts.last();
}

QString TulnSystemLogSink::format(const QString &message, const LogMetadata *callMetadata) const
{
    // Merged in a copy, so values passed with one call do not stay on the sink.
    LogMetadata merged = metadata;
    if (callMetadata)
        merged.insert(*callMetadata); // the call's value wins
    if (merged.isEmpty())
        return message;
    QStringList pairs;
    pairs.reserve(merged.size());
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) // QMap iterates in key order
        pairs.append(it.key() + QLatin1Char('=') + it.value());
    return message + QStringLiteral(" | ") + pairs.join(QLatin1Char(' '));
}

SystemLog::Type TulnSystemLogSink::logType(LogLevel level)
{
    // Warning lands on the default type, which the journal gets as LOG_NOTICE, while notice joins
    // info as LOG_INFO.
    switch (level) {
    case LogLevel::trace:
    case LogLevel::debug:
        return SystemLog::Type::debug;
    case LogLevel::info:
    case LogLevel::notice:
        return SystemLog::Type::info;
    case LogLevel::warning:
        return SystemLog::Type::defaultType;
    case LogLevel::error:
        return SystemLog::Type::error;
    case LogLevel::critical:
        return SystemLog::Type::fault;
    }
    return SystemLog::Type::defaultType;
}

void TulnSystemLogSink::log(LogLevel recordLevel, const QString &message, const LogMetadata *callMetadata,
                            const QString &, const char *, const char *, int)
{
    // Tested before format, so a dropped record costs no metadata merge.
    if (recordLevel < level)
        return;
    SystemLog::write({m_subsystem, m_category, logType(recordLevel), format(message, callMetadata)});
}

std::optional<QString> TulnSystemLogSink::metadataValue(const QString &key) const
{
    auto it = metadata.constFind(key);
    return it == metadata.cend() ? std::nullopt : std::optional<QString>(*it);
}

void TulnSystemLogSink::setMetadataValue(const QString &key, const std::optional<QString> &value)
{
    // None removes the key, while an empty string is stored as a value.
    if (value)
        metadata.insert(key, *value);
    else
        metadata.remove(key);
}

namespace TulnLog {
namespace {
std::atomic_bool bootstrapped{false};

// Qt's own messages (qWarning, qCWarning, QML errors) take the same road as ours:
// the subsystem below, the Qt category as the log category. Debug output is
// dropped like our own below level info.
void writeQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    SystemLog::Type logType = SystemLog::Type::defaultType;
    switch (type) {
    case QtDebugMsg:
        return;
    case QtInfoMsg:
        logType = SystemLog::Type::info;
        break;
    case QtWarningMsg:
        logType = SystemLog::Type::defaultType;
        break;
    case QtCriticalMsg:
        logType = SystemLog::Type::error;
        break;
    case QtFatalMsg:
        logType = SystemLog::Type::fault;
        break;
    }
    // Qt may pass a null category.
    const QString category = context.category ? QString::fromUtf8(context.category) : QStringLiteral("default");
    SystemLog::write({qtMessageSubsystem, category, logType, message});
}
} // namespace

void bootstrapIfNeeded()
{
    // The exchange lets one caller through even when threads race. The flag is set before the work
    // below, so didBootstrap can answer true while installation is still running.
    if (bootstrapped.exchange(true))
        return;
    LoggingSystem::bootstrap([](const QString &label) {
        auto sink = std::make_unique<TulnSystemLogSink>(label);
        sink->level = LogLevel::info;
        return sink;
    });
    qInstallMessageHandler(&writeQtMessage);
}

bool didBootstrap()
{
    return bootstrapped.load();
}

} // namespace TulnLog
