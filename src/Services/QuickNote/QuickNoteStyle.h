#pragma once

#include <QByteArray>

#include <optional>

// The three style flags that apply to the whole quick note.
struct QuickNoteStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;

    friend bool operator==(const QuickNoteStyle &, const QuickNoteStyle &) = default;

    // Compact JSON object {"bold":..,"italic":..,"underline":..}.
    [[nodiscard]] QByteArray toJson() const;
    // All three members must be JSON Booleans; other members are ignored.
    [[nodiscard]] static std::optional<QuickNoteStyle> fromJson(const QByteArray &json);
};
