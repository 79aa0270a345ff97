#pragma once

#include "Models/EnumTable.h"

#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>

enum class AIActionCardKind { todos, fileInsight, notificationDraft, polishedText };

struct AIActionCardKindRow {
    AIActionCardKind value;
    const char *raw;
};

inline constexpr std::array<AIActionCardKindRow, 4> kAIActionCardKindRows{{
    {AIActionCardKind::todos, "todos"},
    {AIActionCardKind::fileInsight, "fileInsight"},
    {AIActionCardKind::notificationDraft, "notificationDraft"},
    {AIActionCardKind::polishedText, "polishedText"},
}};

template <> struct EnumTraits<AIActionCardKind> {
    static constexpr const auto &rows = kAIActionCardKindRows;
};

// The structured result an assistant reply may carry.
struct AIActionCard {
    QUuid id = QUuid::createUuid();
    AIActionCardKind kind = AIActionCardKind::todos;
    QString title;
    QString summary;
    QString payloadJSON;
    bool applied = false;

    bool operator==(const AIActionCard &) const = default;

    [[nodiscard]] QJsonObject toJson() const;
    // A missing "id" gives a new identifier and a missing "applied" false; the
    // other four keys are required.
    static std::optional<AIActionCard> fromJson(const QJsonValue &value, QString *error = nullptr);
};
