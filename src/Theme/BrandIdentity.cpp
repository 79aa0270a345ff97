#include "Theme/BrandIdentity.h"

#include "Platform/OperatingSystem/OsRelease.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace BrandLinks {

bool open(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool openHome()
{
    return open(home);
}

bool openFeatures()
{
    return open(features);
}

bool openDownload()
{
    return open(download);
}

bool openChangelog()
{
    return open(changelog);
}

bool openSupport()
{
    return open(support);
}

bool openPrivacy()
{
    return open(privacy);
}

bool openTerms()
{
    return open(terms);
}

QString feedbackBody(const QString &extraBody, const QString &systemRoot)
{
    return QStringLiteral("【") + BrandIdentity::appName + QStringLiteral(" 问题反馈】\n版本：") +
           BrandIdentity::marketingVersion + QStringLiteral("\n系统：") + OsRelease::prettyName(systemRoot) +
           QStringLiteral("\n\n问题描述：\n\n\n期望结果：\n\n") + extraBody;
}

QUrl feedbackMailUrl(const QString &extraBody, const QString &systemRoot)
{
    // QUrlQuery reads '%' in a value as the start of an escape and keeps '+',
    // which mail programs may take for a blank: hand it each value fully
    // percent-encoded, so the user's text arrives exactly as typed.
    const auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), encoded(BrandIdentity::feedbackSubject));
    query.addQueryItem(QStringLiteral("body"), encoded(feedbackBody(extraBody, systemRoot)));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(BrandIdentity::feedbackEmail);
    // Already encoded throughout: taken as it is, so the link reads back unchanged.
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

bool openFeedbackMail(const QString &extraBody)
{
    const QUrl url = feedbackMailUrl(extraBody);
    return url.isValid() && open(url);
}

} // namespace BrandLinks
