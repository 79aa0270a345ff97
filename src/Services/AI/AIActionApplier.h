#pragma once

#include "Models/AIActionCard.h"
#include "Services/AI/AITodoSink.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Carries out the two kinds of action card that change something outside the
// conversation. Both return the sentence shown to the user, or none when the
// card is of another kind. Neither looks at nor changes the card's flag.
namespace AIActionApplier {

// A reply is outside text: one card writes at most this many todos, and each
// title, hint and headline is one line of bounded length.
inline constexpr int kMaxDrafts = 50;
inline constexpr int kMaxTitleCharacters = 200;
inline constexpr int kMaxHintCharacters = 100;
inline constexpr int kMaxHeadlineCharacters = 80;

// Writes the card's todo drafts: all of them (up to kMaxDrafts) or, when the
// payload does not decode, none.
[[nodiscard]] std::optional<QString> apply(const AIActionCard &card, AITodoSink &todos, const QDateTime &now);

// Queues the draft's headline as an ordinary notice under a new identifier.
[[nodiscard]] std::optional<QString> applyNotification(const AIActionCard &card, const AINoticeSink &notices,
                                                       const QDateTime &now);

// One line of outside text: control characters and line breaks become blanks,
// the ends are trimmed, and at most maxCharacters user-perceived characters stay.
[[nodiscard]] QString cleanLine(const QString &text, int maxCharacters);

} // namespace AIActionApplier
