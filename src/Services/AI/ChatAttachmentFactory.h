#pragma once

#include "Models/ChatAttachment.h"

#include <QUrl>

// Makes the attachment record of a file the user picked.
namespace ChatAttachmentFactory {

// The kind follows the lower-cased extension alone; nothing is read from the
// disk and the file need not exist. Never fails.
[[nodiscard]] ChatAttachment fromFileURL(const QUrl &url);

} // namespace ChatAttachmentFactory
