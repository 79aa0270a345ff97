#include "Services/AI/ChatAttachmentFactory.h"

#include <QFileInfo>
#include <QSet>

namespace ChatAttachmentFactory {

ChatAttachment fromFileURL(const QUrl &url)
{
    static const QSet<QString> imageExtensions{
        QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("tiff"),
    };
    const QString path = url.isLocalFile() ? url.toLocalFile() : url.path();
    const QFileInfo info(path);
    const QString extension = info.suffix().toLower();
    ChatAttachment attachment;
    attachment.id = QUuid::createUuid();
    if (imageExtensions.contains(extension))
        attachment.kind = ChatAttachment::Kind::image;
    else if (extension == QLatin1String("pdf"))
        attachment.kind = ChatAttachment::Kind::pdf;
    else
        attachment.kind = ChatAttachment::Kind::document;
    attachment.fileName = info.fileName();
    attachment.localPath = path;
    return attachment;
}

} // namespace ChatAttachmentFactory
