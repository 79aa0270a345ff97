#pragma once

#include <QLibraryInfo>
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

// For an interface that speaks Chinese (no other table was installed): makes
// Chinese the default locale, so byte counts and Qt's own formatting read
// Chinese whatever the system's locale, and installs Qt's Chinese table from
// `folder`, so Qt's file dialog, its buttons and the text fields' context menus
// read Chinese too. Returns false when Qt's table is not there (logged).
bool installChineseForQt(QTranslator &translator,
                         const QString &folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace AppTranslator
