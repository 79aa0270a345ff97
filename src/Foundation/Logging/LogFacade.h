#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A small logging facade with pluggable handlers: loggers are made from a label,
// and one handler factory may be installed per process.

enum class LogLevel { trace, debug, info, notice, warning, error, critical };

// Metadata values in their text form, kept sorted by key.
using LogMetadata = QMap<QString, QString>;

class LogHandler {
public:
    virtual ~LogHandler() = default;
    virtual void log(LogLevel level, const QString &message, const LogMetadata *metadata, const QString &source,
                     const char *file, const char *function, int line) = 0;
    [[nodiscard]] virtual LogLevel logLevel() const = 0;
    virtual void setLogLevel(LogLevel level) = 0;
    [[nodiscard]] virtual std::optional<QString> metadataValue(const QString &key) const = 0;
    virtual void setMetadataValue(const QString &key, const std::optional<QString> &value) = 0;
};

using LogHandlerFactory = std::function<std::unique_ptr<LogHandler>(const QString &label)>;

class Logger {
public:
    explicit Logger(QString label);

    [[nodiscard]] const QString &label() const { return m_label; }
    [[nodiscard]] LogHandler &handler() const { return *m_handler; }

    void log(LogLevel level, const QString &message, const LogMetadata &metadata = {},
             const char *file = __builtin_FILE(), const char *function = __builtin_FUNCTION(),
             int line = __builtin_LINE()) const;

    void trace(const QString &m, const LogMetadata &md = {}) const { log(LogLevel::trace, m, md); }
    void debug(const QString &m, const LogMetadata &md = {}) const { log(LogLevel::debug, m, md); }
    void info(const QString &m, const LogMetadata &md = {}) const { log(LogLevel::info, m, md); }
    void notice(const QString &m, const LogMetadata &md = {}) const { log(LogLevel::notice, m, md); }
    void warning(const QString &m, const LogMetadata &md = {}) const { log(LogLevel::warning, m, md); }
    void error(const QString &m, const LogMetadata &md = {}) const { log(LogLevel::error, m, md); }
    void critical(const QString &m, const LogMetadata &md = {}) const { log(LogLevel::critical, m, md); }

    [[nodiscard]] LogLevel logLevel() const { return m_handler->logLevel(); }
    void setLogLevel(LogLevel level) { m_handler->setLogLevel(level); }
    [[nodiscard]] std::optional<QString> metadataValue(const QString &key) const
    {
        return m_handler->metadataValue(key);
    }
    void setMetadataValue(const QString &key, const std::optional<QString> &value)
    {
        m_handler->setMetadataValue(key, value);
    }

private:
    QString m_label;
    std::unique_ptr<LogHandler> m_handler;
};

namespace LogText {
// The text with every control character written out, so that what a record
// carries from outside (a file name, a server's answer) can neither start a line
// of its own in the log nor reach a terminal as a command: line feed, carriage
// return and tab as \n, \r and \t, every other C0 character and DEL as \xHH, the
// C1 characters as \u00HH, separators and bidirectional marks as \uHHHH. All else (a backslash too) stays.
[[nodiscard]] QString escaped(const QString &text);
} // namespace LogText

namespace LoggingSystem {
// Installs the handler factory for every logger made afterwards. Only the first
// call in a process takes effect; later calls return false and change nothing.
bool bootstrap(LogHandlerFactory factory);
} // namespace LoggingSystem
