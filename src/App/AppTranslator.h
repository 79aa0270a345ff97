#pragma once

#include <QString>

class PreferencesDomain;
class QTranslator;

// The interface language of this run: the one stored under "AppleLanguages" when
// the process starts (a change on the settings page waits for the next start).
// The source texts are Chinese, so "zh-Hans" needs no table; another language
// loads ":/i18n/corvane_<code>.qm" when the application ships it.
namespace AppTranslator {

// The table's base name for the stored language, or empty when none is needed or
// the stored value is no plain language code.
[[nodiscard]] QString tableFor(const PreferencesDomain &preferences);

// Loads the table into `translator` and installs it on the application. Returns
// false when no table is needed or none is shipped (logged): the texts stay Chinese.
bool install(const PreferencesDomain &preferences, QTranslator &translator,
             const QString &folder = QStringLiteral(":/i18n"));

} // namespace AppTranslator
