#include "Fuzz/FuzzTarget.h"
#include "Services/AI/AIActionApplier.h"
#include "Services/AI/AIActionParser.h"
#include "Services/AI/AIActionPayloads.h"

#include <cstdlib>

// A model's reply split into its text and action card, and the card's payload
// read as applying it and showing its drafts read it.
CORVANE_FUZZ_TARGET(ai_action_card)
{
    const QString reply = QString::fromUtf8(data);
    const AIActionParser::Split split = AIActionParser::split(reply);
    if (!split.card) {
        if (split.display != reply)
            abort(); // a reply without a card is shown whole
        return;
    }
    const AIActionCard &card = *split.card;
    if (card.applied)
        abort(); // the model cannot hand in a card marked as done
    // The card is stored with its message: it must read back unchanged.
    const auto stored = AIActionCard::fromJson(card.toJson());
    if (!stored || *stored != card)
        abort();
    switch (card.kind) {
    case AIActionCardKind::todos:
        // Applying writes (and the card lists) only the first drafts.
        if (const auto payload = AIActionPayloads::decode<TodoPayload>(card.payloadJSON))
            for (const AITodoDraft &draft : payload->items.mid(0, AIActionApplier::kMaxDrafts)) {
                (void)AIActionApplier::cleanLine(draft.title, AIActionApplier::kMaxTitleCharacters);
                (void)AIActionApplier::cleanLine(draft.scheduleHint.value_or(QString()),
                                                 AIActionApplier::kMaxHintCharacters);
            }
        break;
    case AIActionCardKind::notificationDraft:
        if (const auto draft = AIActionPayloads::decode<AINotificationDraft>(card.payloadJSON))
            (void)AIActionApplier::cleanLine(draft->headline, AIActionApplier::kMaxHeadlineCharacters);
        break;
    case AIActionCardKind::polishedText:
        (void)AIActionPayloads::decode<PolishPayload>(card.payloadJSON);
        break;
    case AIActionCardKind::fileInsight:
        (void)AIActionPayloads::decode<AIFileInsight>(card.payloadJSON);
        break;
    }
}
