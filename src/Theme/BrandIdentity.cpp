#include "Theme/BrandIdentity.h"

#include "Platform/Desktop/LinkOpener.h"
#include "Platform/OperatingSystem/OsRelease.h"

#include <QCoreApplication>
#include <QUrlQuery>

namespace BrandLinks {

void open(const QUrl &url, QObject *context, Opened done)
{
    LinkOpener::open(url, context ? context : QCoreApplication::instance(), [done = std::move(done)](bool opened) {
        if (done)
            done(opened);
    });
}

void openHome()
{
    open(home);
}

void openFeatures()
{
    open(features);
}

void openDownload()
{
    open(download);
}

void openChangelog()
{
    open(changelog);
}

void openSupport()
{
    open(support);
}

void openPrivacy()
{
    open(privacy);
}

void openTerms()
{
    open(terms);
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

void openFeedbackMail(const QString &extraBody)
{
    open(feedbackMailUrl(extraBody));
}

} // namespace BrandLinks
