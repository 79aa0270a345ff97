#pragma once

#include <QString>

#include <optional>

class PreferencesDomain;

// The interface language chosen for the next start, kept under "AppleLanguages"
// (an array of language codes, most preferred first) in the preferences domain.
namespace AppLanguageManager {

inline constexpr auto languagesKey = "AppleLanguages";

// Replaces the stored list with the one code. Takes effect at the next start.
void apply(const QString &languageCode);
void apply(const QString &languageCode, PreferencesDomain &defaults);

// The first stored code, when the value is a non-empty array of strings only.
[[nodiscard]] std::optional<QString> pendingLanguageCode();
[[nodiscard]] std::optional<QString> pendingLanguageCode(const PreferencesDomain &defaults);

} // namespace AppLanguageManager
