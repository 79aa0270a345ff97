#include "Services/AI/AIActionApplier.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Text/UnicodeText.h"
#include "Services/AI/AIActionPayloads.h"

#include <QUuid>

namespace AIActionApplier {

QString cleanLine(const QString &text, int maxCharacters)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        const bool control = category == QChar::Other_Control || category == QChar::Separator_Line ||
                             category == QChar::Separator_Paragraph;
        if (UnicodeText::isBidiControl(c.unicode()))
            continue;
        out.append(control ? QChar(u' ') : c);
    }
    return UnicodeText::prefixGraphemes(UnicodeText::trimmed(out), maxCharacters);
}

std::optional<QString> apply(const AIActionCard &card, AITodoSink &todos, const QDateTime &now)
{
    if (card.kind != AIActionCardKind::todos)
        return std::nullopt;
    const std::optional<TodoPayload> payload = AIActionPayloads::decode<TodoPayload>(card.payloadJSON);
    if (!payload)
        return QStringLiteral("待办数据解析失败");

    const QList<AITodoDraft> drafts = payload->items.mid(0, kMaxDrafts);
    if (payload->items.size() > kMaxDrafts)
        TulnLog::ai().warning(QStringLiteral("Todo card holds more drafts than are written"),
                              {{QStringLiteral("drafts"), QString::number(payload->items.size())},
                               {QStringLiteral("written"), QString::number(kMaxDrafts)}});
    for (const AITodoDraft &draft : drafts) {
        const QString title = cleanLine(draft.title, kMaxTitleCharacters);
        // A hint of blanks still counts as a hint: the quick add reads the title then.
        if (draft.scheduleHint && !draft.scheduleHint->isEmpty()) {
            // Joined by a blank, which the quick add does not split at.
            todos.addParsedTodo(title + QLatin1Char(' ') + cleanLine(*draft.scheduleHint, kMaxHintCharacters), now);
        } else {
            const TodoPriority priority =
                draft.priority == QStringLiteral("important") ? TodoPriority::important : TodoPriority::normal;
            todos.addTodo(title, priority);
        }
    }
    return QStringLiteral("已写入 %1 条待办").arg(drafts.size());
}

std::optional<QString> applyNotification(const AIActionCard &card, const AINoticeSink &notices, const QDateTime &now)
{
    if (card.kind != AIActionCardKind::notificationDraft)
        return std::nullopt;
    const std::optional<AINotificationDraft> draft = AIActionPayloads::decode<AINotificationDraft>(card.payloadJSON);
    if (!draft)
        return QStringLiteral("通知草稿解析失败");
    const QString headline = cleanLine(draft->headline, kMaxHeadlineCharacters);
    notices(QStringLiteral("ai-draft-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(), headline,
            NotificationPriority::normal, now);
    return QStringLiteral("已加入通知预览：") + headline;
}

} // namespace AIActionApplier
