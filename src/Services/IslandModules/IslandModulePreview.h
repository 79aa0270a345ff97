#pragma once

#include "Models/ChatMessage.h"
#include "Models/StagedFile.h"

#include <QList>
#include <QString>

// What the small summary cards show of longer lists: the first shelved files,
// the last chat messages, a one-line snippet of a message and its speaker.
namespace IslandModulePreview {

// The first `limit` items (the shelf keeps the newest first); none for a limit of 0 or below.
[[nodiscard]] QList<StagedFile> recentStagingItems(const QList<StagedFile> &items, qint64 limit);
// The last `limit` messages that are not "system" ones, in order.
[[nodiscard]] QList<ChatMessage> visibleChatMessages(const QList<ChatMessage> &messages, qint64 limit);
// One line without code fences and bold marks, cut to maxLength user-perceived
// characters with "…"; "…" when nothing is left.
[[nodiscard]] QString chatSnippet(const QString &text, qint64 maxLength);
// "你", "AI", or "·" for any other role.
[[nodiscard]] QString chatRoleLabel(const QString &role);

} // namespace IslandModulePreview
