/*
 * Stores a language choice as a one-element list in a preferences domain and reads it back, with
 * the short overloads using the standard domain.
 */
#include "Services/Policies/AppLanguageManager.h"

#include "Platform/Preferences/PreferencesDomain.h"

namespace AppLanguageManager {

void apply(const QString &languageCode)
{
    apply(languageCode, PreferencesDomain::standard());
}

void apply(const QString &languageCode, PreferencesDomain &defaults)
{
    defaults.set(QString::fromLatin1(languagesKey), QVariantList{languageCode});
}

std::optional<QString> pendingLanguageCode()
{
    return pendingLanguageCode(PreferencesDomain::standard());
}

std::optional<QString> pendingLanguageCode(const PreferencesDomain &defaults)
{
    const QVariant value = defaults.object(QString::fromLatin1(languagesKey));
    // The type must match exactly, so a bare string stored under the key counts as no choice.
    if (value.metaType() != QMetaType::fromType<QVariantList>())
        return std::nullopt;
    const QVariantList codes = value.toList();
    if (codes.isEmpty())
        return std::nullopt;
    // One element that is not a string voids the whole list, even when the first is usable.
    for (const QVariant &code : codes)
        if (code.metaType() != QMetaType::fromType<QString>())
            return std::nullopt;
    return codes.first().toString();
}

} // namespace AppLanguageManager
