#pragma once

#include "Models/ChatAttachment.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqml.h>

// Opens what a chat bubble offers: links of rendered text (http, https and
// mailto only, checked again at the click) and attachment files (see
// ChatAttachmentOpening). Used as the QML singleton `AIChatOpener`.
class AIChatOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // True when the link was handed to the desktop.
    Q_INVOKABLE bool openLink(const QString &link) const;
    // Empty when the file or folder was handed to the desktop or there was
    // nothing to open; otherwise the refusal to show.
    Q_INVOKABLE QString openAttachment(const QString &localPath) const;
    // The picture of an image attachment, or an empty URL for the symbol.
    Q_INVOKABLE QUrl thumbnailUrl(const QString &kind, const QString &localPath) const;

    // The attachments of a message as AIChatMessageBubble reads them: one map per
    // attachment with "id", "kind", "kindLabel", "iconName", "fileName" and
    // "localPath" ("" when none).
    [[nodiscard]] static QVariantList forBubble(const QList<ChatAttachment> &attachments);
};
