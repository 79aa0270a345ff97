#include "AIChatOpener.h"

#include "Foundation/Logging/TulnLog.h"
#include "Services/AI/AIMarkdownLinks.h"
#include "Services/AI/ChatAttachmentOpening.h"

#include <QDesktopServices>
#include <QVariantMap>

namespace {

std::optional<QString> pathOrNone(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

bool AIChatOpener::openLink(const QString &link) const
{
    const auto url = AIMarkdownLinks::openableUrl(link);
    if (!url) {
        TulnLog::ai().warning(QStringLiteral("Refused to open a link of a chat message"));
        return false;
    }
    return QDesktopServices::openUrl(*url);
}

QString AIChatOpener::openAttachment(const QString &localPath) const
{
    const auto decision = ChatAttachmentOpening::decide(pathOrNone(localPath));
    if (decision.open) {
        // The chip ignores whether the desktop found an application for it.
        QDesktopServices::openUrl(*decision.open);
        return {};
    }
    if (!decision.refusal.isEmpty())
        TulnLog::ai().warning(QStringLiteral("Refused to open a chat attachment"));
    return decision.refusal;
}

QUrl AIChatOpener::thumbnailUrl(const QString &kind, const QString &localPath) const
{
    const auto parsed = fromRawValue<ChatAttachment::Kind>(kind);
    if (!parsed)
        return {};
    return ChatAttachmentOpening::thumbnailUrl(*parsed, pathOrNone(localPath));
}

QVariantList AIChatOpener::forBubble(const QList<ChatAttachment> &attachments)
{
    QVariantList list;
    for (const ChatAttachment &attachment : attachments)
        list.append(QVariantMap{
            {QStringLiteral("id"), attachment.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("kind"), rawValue(attachment.kind)},
            {QStringLiteral("kindLabel"), label(attachment.kind)},
            {QStringLiteral("iconName"), attachment.iconName()},
            {QStringLiteral("fileName"), attachment.fileName},
            {QStringLiteral("localPath"), attachment.localPath.value_or(QString())},
        });
    return list;
}
