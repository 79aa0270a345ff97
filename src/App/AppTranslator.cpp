#include "App/AppTranslator.h"

#include "Foundation/Logging/TulnLog.h"
#include "Services/Policies/AppLanguageManager.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>

namespace AppTranslator {

QString tableFor(const PreferencesDomain &preferences)
{
    const std::optional<QString> code = AppLanguageManager::pendingLanguageCode(preferences);
    if (!code || code->startsWith(QLatin1String("zh")))
        return {};
    // The code becomes part of a file name: letters and hyphens only.
    static const QRegularExpression plainCode(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{1,8}){0,2}$"));
    if (!plainCode.match(*code).hasMatch())
        return {};
    return QStringLiteral("corvane_") + *code;
}

bool install(const PreferencesDomain &preferences, QTranslator &translator, const QString &folder)
{
    const QString table = tableFor(preferences);
    if (table.isEmpty())
        return false;
    if (!translator.load(table, folder)) {
        TulnLog::island().info(QStringLiteral("No interface table %1: the interface stays in Chinese").arg(table));
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

bool installChineseForQt(QTranslator &translator, const QString &folder)
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China);
    QLocale::setDefault(chinese);
    if (!translator.load(chinese, QStringLiteral("qt"), QStringLiteral("_"), folder)) {
        TulnLog::island().info(
            QStringLiteral("No Qt table for Chinese in %1: Qt's own dialogs stay in English").arg(folder));
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

} // namespace AppTranslator
