#include "Foundation/Logging/LogFacade.h"
#include "Fuzz/FuzzTarget.h"
#include "Platform/SystemLog/SystemLog.h"

#include <cstdlib>

namespace {

// What must never reach a log line raw: it would end the line, send a terminal
// a command, or reorder the text after it where the log is read.
bool forbidden(char16_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c <= 0x9f) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// Undoes the escapes: what the escaped text says the original was.
QString unescaped(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar kind = text[i + 1];
        const int digits = kind == u'x' ? 2 : kind == u'u' ? 4 : 0;
        bool ok = false;
        const uint code = digits ? text.mid(i + 2, digits).toUInt(&ok, 16) : 0;
        if (kind == u'n' || kind == u'r' || kind == u't') {
            out += kind == u'n' ? u'\n' : kind == u'r' ? u'\r' : u'\t';
            ++i;
        } else if (ok && text.mid(i + 2, digits).size() == digits && forbidden(char16_t(code))) {
            out += QChar(char16_t(code));
            i += 1 + digits;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

// Text a record carries from outside (a file name, a server's answer): escaped,
// it holds nothing that could end a line or act on the reader's terminal, the
// line written for standard error is one line, and everything the text said
// apart from its escapes can be read back, unless the text already held what
// reads as an escape.
CORVANE_FUZZ_TARGET(log_escaping)
{
    const QString text = QString::fromUtf8(data);
    const QString escaped = LogText::escaped(text);
    for (const QChar c : escaped)
        if (forbidden(c.unicode()))
            abort();
    if (!text.contains(u'\\') && unescaped(escaped) != text)
        abort();
    const QByteArray line =
        SystemLog::Writer::line({text, text, SystemLog::Type::error, text}); // subsystem and category from outside too
    if (line.indexOf('\n') != line.size() - 1)
        abort();
    if (SystemLog::Writer::datagram({text, QStringLiteral("c"), SystemLog::Type::info, text})
            .startsWith("MESSAGE\n"))
        abort(); // the message was sent in the form for values with line feeds
}
