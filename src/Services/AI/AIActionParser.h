#pragma once

#include "Models/AIActionCard.h"

#include <QString>

#include <optional>

// Splits a reply into the text shown to the user and the action card of its
// first "```tulnar-action" block.
namespace AIActionParser {

struct Split {
    QString display;
    std::optional<AIActionCard> card;
};

// Never fails: a reply without a well-formed block comes back whole, without a
// card. A card read from a reply always gets a fresh identifier and is not
// applied, whatever the model wrote for "id" and "applied": the model must not
// be able to name another card or mark one as done.
[[nodiscard]] Split split(const QString &content);

} // namespace AIActionParser
