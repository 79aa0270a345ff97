#include "Services/AI/ChatAttachmentOpening.h"

#include <QDir>
#include <QFileInfo>

namespace ChatAttachmentOpening {

Decision decide(const std::optional<QString> &localPath)
{
    if (!localPath || localPath->isEmpty())
        return {};
    const QString &path = *localPath;
    const QString name = QFileInfo(path).fileName();
    if (!QDir::isAbsolutePath(path))
        return {std::nullopt, QStringLiteral("无法打开“%1”：路径无效").arg(name)};
    // QFileInfo follows links, so a link is judged by what it points to.
    const QFileInfo info(path);
    if (!info.exists())
        return {std::nullopt, QStringLiteral("无法打开“%1”：文件不存在").arg(name)};
    if (info.isDir())
        return {QUrl::fromLocalFile(info.absoluteFilePath()), {}};
    if (!info.isFile())
        return {std::nullopt, QStringLiteral("无法打开“%1”：不是普通文件").arg(name)};
    constexpr auto anyExecute = QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (info.permissions() & anyExecute)
        return {std::nullopt, QStringLiteral("出于安全考虑，不打开可执行文件“%1”").arg(name)};
    return {QUrl::fromLocalFile(info.absoluteFilePath()), {}};
}

QUrl thumbnailUrl(ChatAttachment::Kind kind, const std::optional<QString> &localPath)
{
    if (kind != ChatAttachment::Kind::image || !localPath || !QDir::isAbsolutePath(*localPath))
        return {};
    const QFileInfo info(*localPath);
    if (!info.isFile())
        return {};
    return QUrl::fromLocalFile(info.absoluteFilePath());
}

} // namespace ChatAttachmentOpening
