#include "Foundation/Logging/LogFacade.h"

#include <QMutex>

#include <algorithm>
#include <cstdio>

namespace {

// Used before a factory is installed: plain lines on standard error.
class StreamLogHandler final : public LogHandler {
public:
    explicit StreamLogHandler(QString label) : m_label(std::move(label)) {}
    void log(LogLevel level, const QString &message, const LogMetadata *metadata, const QString &, const char *,
             const char *, int) override
    {
        if (level < m_level)
            return;
        QString text = message;
        LogMetadata merged = m_metadata;
        if (metadata)
            merged.insert(*metadata);
        for (auto it = merged.cbegin(); it != merged.cend(); ++it)
            text += QLatin1Char(' ') + it.key() + QLatin1Char('=') + it.value();
        std::fprintf(stderr, "%s: %s\n", LogText::escaped(m_label).toUtf8().constData(),
                     LogText::escaped(text).toUtf8().constData());
    }
    LogLevel logLevel() const override { return m_level; }
    void setLogLevel(LogLevel level) override { m_level = level; }
    std::optional<QString> metadataValue(const QString &key) const override
    {
        auto it = m_metadata.constFind(key);
        return it == m_metadata.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    void setMetadataValue(const QString &key, const std::optional<QString> &value) override
    {
        if (value)
            m_metadata.insert(key, *value);
        else
            m_metadata.remove(key);
    }

private:
    QString m_label;
    LogLevel m_level = LogLevel::info;
    LogMetadata m_metadata;
};

QMutex factoryLock;
LogHandlerFactory installedFactory;
bool installed = false;

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f);
}

// Characters that break a line or reorder what follows them as a reader's
// terminal or viewer shows it: the line and paragraph separators, and the
// bidirectional embeddings, overrides and isolates.
bool isLayoutControl(char16_t c)
{
    return c == 0x2028 || c == 0x2029 || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

bool needsEscape(char16_t c)
{
    return isControl(c) || isLayoutControl(c);
}

} // namespace

QString LogText::escaped(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return needsEscape(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else if (c < 0x20 || c == 0x7f) {
            out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        } else if ((c >= 0x80 && c <= 0x9f) || isLayoutControl(c)) {
            out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        } else {
            out += ch;
        }
    }
    return out;
}

bool LoggingSystem::bootstrap(LogHandlerFactory factory)
{
    QMutexLocker lock(&factoryLock);
    if (installed)
        return false;
    installed = true;
    installedFactory = std::move(factory);
    return true;
}

Logger::Logger(QString label) : m_label(std::move(label))
{
    LogHandlerFactory factory;
    {
        QMutexLocker lock(&factoryLock);
        factory = installedFactory;
    }
    m_handler = factory ? factory(m_label) : std::make_unique<StreamLogHandler>(m_label);
}

void Logger::log(LogLevel level, const QString &message, const LogMetadata &metadata, const char *file,
                 const char *function, int line) const
{
    m_handler->log(level, message, metadata.isEmpty() ? nullptr : &metadata, QString(), file, function, line);
}
