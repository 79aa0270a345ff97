#pragma once

#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/QuickNote/QuickNoteStyle.h"

#include <QDateTime>

#include <optional>

// The stored form of the quick note: four keys under the settings prefix,
// "quickNoteText" (string), "quickNoteRTF" (data), "quickNoteStyle" (JSON data)
// and "quickNoteSavedAt" (seconds since 1970 as a double).
namespace QuickNotePersistence {

// Writes all four keys, in that order; no rich text removes "quickNoteRTF".
void save(const QString &text, const std::optional<QByteArray> &richText, const QuickNoteStyle &style,
          PreferencesDomain &defaults, const QString &prefix, const QDateTime &now);

[[nodiscard]] QString loadText(const PreferencesDomain &defaults, const QString &prefix);
[[nodiscard]] std::optional<QByteArray> loadRichText(const PreferencesDomain &defaults, const QString &prefix);
// Absent or unreadable: all three flags false.
[[nodiscard]] QuickNoteStyle loadStyle(const PreferencesDomain &defaults, const QString &prefix);
// A valid time only for a stored number greater than 0.
[[nodiscard]] QDateTime savedAt(const PreferencesDomain &defaults, const QString &prefix);

} // namespace QuickNotePersistence
