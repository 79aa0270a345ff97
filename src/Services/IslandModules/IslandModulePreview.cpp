#include "Services/IslandModules/IslandModulePreview.h"

#include "Foundation/Text/UnicodeText.h"

#include <algorithm>

namespace IslandModulePreview {

QList<StagedFile> recentStagingItems(const QList<StagedFile> &items, qint64 limit)
{
    if (limit <= 0)
        return {};
    return items.mid(0, std::min<qint64>(limit, items.size()));
}

QList<ChatMessage> visibleChatMessages(const QList<ChatMessage> &messages, qint64 limit)
{
    if (limit <= 0)
        return {};
    QList<ChatMessage> shown;
    for (const ChatMessage &m : messages) {
        if (m.role != u"system")
            shown.append(m);
    }
    return shown.mid(std::max<qint64>(0, shown.size() - limit));
}

namespace {

QString oneLine(QString s)
{
    s.replace(QStringLiteral("```"), QStringLiteral(" "));
    s.remove(QStringLiteral("**"));
    s.replace(u'\n', u' ');
    return UnicodeText::trimmed(s);
}

} // namespace

QString chatSnippet(const QString &text, qint64 maxLength)
{
    const int max = int(std::clamp<qint64>(maxLength, 0, text.size()));
    // An answer may be megabytes: only its start is made one line, as much of it
    // as the snippet needs. What lies beyond the piece's last few characters (a
    // mark or a character cut in two, space trimmed at its end) cannot change
    // the snippet's characters before them.
    constexpr qsizetype kEdge = 8;
    for (qsizetype piece = 8 * qsizetype(max) + 64; piece < text.size(); piece *= 4) {
        const QString s = oneLine(text.left(piece));
        const QString settled = s.left(s.size() - kEdge);
        if (UnicodeText::prefixGraphemes(settled, max) != settled)
            return UnicodeText::prefixGraphemes(settled, std::max(1, max - 1)) + QStringLiteral("…");
    }
    const QString s = oneLine(text);
    if (s.isEmpty())
        return QStringLiteral("…");
    if (maxLength >= s.size() || UnicodeText::prefixGraphemes(s, int(std::min<qint64>(maxLength, s.size()))) == s)
        return s;
    return UnicodeText::prefixGraphemes(s, std::max(1, int(std::min<qint64>(maxLength, s.size())) - 1)) +
           QStringLiteral("…");
}

QString chatRoleLabel(const QString &role)
{
    if (role == u"user")
        return QStringLiteral("你");
    if (role == u"assistant")
        return QStringLiteral("AI");
    return QStringLiteral("·");
}

} // namespace IslandModulePreview
