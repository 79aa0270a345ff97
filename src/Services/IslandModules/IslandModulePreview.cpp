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

QString chatSnippet(const QString &text, qint64 maxLength)
{
    QString s = text;
    s.replace(QStringLiteral("```"), QStringLiteral(" "));
    s.remove(QStringLiteral("**"));
    s.replace(u'\n', u' ');
    s = UnicodeText::trimmed(s);
    if (s.isEmpty())
        return QStringLiteral("…");
    const int max = int(std::clamp<qint64>(maxLength, 0, s.size()));
    if (maxLength >= s.size() || UnicodeText::prefixGraphemes(s, max) == s)
        return s;
    return UnicodeText::prefixGraphemes(s, std::max(1, max - 1)) + QStringLiteral("…");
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
