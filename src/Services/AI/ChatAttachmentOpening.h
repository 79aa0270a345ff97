#pragma once

#include "Models/ChatAttachment.h"

#include <QString>
#include <QUrl>

#include <optional>

// What a click on an attachment may open. The path comes from a stored message,
// so it is checked at the moment of the click: an existing regular file that is
// not executable opens with its default application, a folder opens in the file
// manager, anything else is refused with a message the user sees.
namespace ChatAttachmentOpening {

struct Decision {
    std::optional<QUrl> open; // what to hand to the desktop
    QString refusal;          // why nothing opens; empty when there is nothing to say
};

// Without a path there is nothing to open and nothing to say.
[[nodiscard]] Decision decide(const std::optional<QString> &localPath);

// A local file URL for the chip's picture: only for an image attachment whose
// path names an existing regular file. Empty otherwise (the symbol shows).
[[nodiscard]] QUrl thumbnailUrl(ChatAttachment::Kind kind, const std::optional<QString> &localPath);

} // namespace ChatAttachmentOpening
