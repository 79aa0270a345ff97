#pragma once

#include "Models/EnumTable.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

// One file attached to a chat message.
struct ChatAttachment {
    enum class Kind { image, pdf, document, preview };

    QUuid id = QUuid::createUuid();
    Kind kind = Kind::document;
    QString fileName;
    std::optional<QString> localPath;
    std::optional<QString> mimeType;

    bool operator==(const ChatAttachment &) const = default;

    // The symbol image of the attachment's kind.
    [[nodiscard]] QString iconName() const;

    [[nodiscard]] QJsonObject toJson() const;
    // "id", "kind" and "fileName" are required.
    static std::optional<ChatAttachment> fromJson(const QJsonValue &value, QString *error = nullptr);
};

struct ChatAttachmentKindRow {
    ChatAttachment::Kind value;
    const char *raw;
    const char *label;
    const char *iconName;
};

inline constexpr std::array<ChatAttachmentKindRow, 4> kChatAttachmentKindRows{{
    {ChatAttachment::Kind::image, "image", "图片", "photo"},
    {ChatAttachment::Kind::pdf, "pdf", "PDF", "doc.richtext"},
    {ChatAttachment::Kind::document, "document", "文档", "doc.text"},
    {ChatAttachment::Kind::preview, "preview", "预览", "eye"},
}};

template <> struct EnumTraits<ChatAttachment::Kind> {
    static constexpr const auto &rows = kChatAttachmentKindRows;
};

inline QString label(ChatAttachment::Kind kind)
{
    return QString::fromUtf8(enumRow(kind).label);
}
