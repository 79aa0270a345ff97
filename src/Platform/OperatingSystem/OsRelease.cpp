#include "Platform/OperatingSystem/OsRelease.h"

#include "Platform/Files/RegularFile.h"

#include <QDir>
#include <QList>

#include <algorithm>

namespace {

// A real os-release file is well under a kilobyte.
constexpr qint64 kMaxFileBytes = 64 * 1024;
constexpr qsizetype kMaxNameLength = 128;

// The value after '=': quoted (double quotes allow \" \\ \$ \` escapes, single
// quotes none) or bare, as a shell would read it.
QString unquoted(QByteArrayView raw)
{
    QByteArray value;
    char quote = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (quote == 0 && (c == '"' || c == '\'')) {
            quote = c;
        } else if (c == quote) {
            quote = 0;
        } else if (c == '\\' && quote != '\'' && i + 1 < raw.size()) {
            const char next = raw[i + 1];
            if (quote == 0 || next == '"' || next == '\\' || next == '$' || next == '`') {
                value.append(next);
                ++i;
            } else {
                value.append(c);
            }
        } else {
            value.append(c);
        }
    }
    return QString::fromUtf8(value);
}

// One line of printable text: controls become spaces, runs of spaces one.
QString printable(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            c = QLatin1Char(' ');
    out = out.simplified();
    if (out.size() > kMaxNameLength) {
        qsizetype cut = kMaxNameLength;
        if (out.at(cut - 1).isHighSurrogate())
            --cut;
        out.truncate(cut);
    }
    return out;
}

} // namespace

QHash<QString, QString> OsRelease::parse(const QByteArray &text)
{
    QHash<QString, QString> fields;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        const qsizetype equals = line.indexOf('=');
        if (line.isEmpty() || line.startsWith('#') || equals <= 0)
            continue;
        const QByteArray key = line.left(equals);
        const bool validKey = std::all_of(key.cbegin(), key.cend(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        });
        if (validKey)
            fields.insert(QString::fromLatin1(key), unquoted(QByteArrayView(line).sliced(equals + 1)));
    }
    return fields;
}

QString OsRelease::prettyName(const QString &root)
{
    const QDir dir(root);
    for (const char *path : {"etc/os-release", "usr/lib/os-release"}) {
        const RegularFileRead file = RegularFile::read(dir.filePath(QLatin1String(path)), kMaxFileBytes);
        if (file.outcome == RegularFileRead::Outcome::missing)
            continue; // the second place is for systems without the first
        if (file.outcome != RegularFileRead::Outcome::read)
            break;
        const QHash<QString, QString> fields = parse(file.bytes);
        QString name = printable(fields.value(QStringLiteral("PRETTY_NAME")));
        if (name.isEmpty())
            name = printable(fields.value(QStringLiteral("NAME")) + QLatin1Char(' ') +
                             fields.value(QStringLiteral("VERSION")));
        if (!name.isEmpty())
            return name;
        break;
    }
    return QStringLiteral("Linux");
}
