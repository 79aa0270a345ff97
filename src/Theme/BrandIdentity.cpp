#include "Theme/BrandIdentity.h"

#include "Platform/OperatingSystem/OsRelease.h"

#include <QDesktopServices>

namespace BrandLinks {

void open(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void openHome()
{
    open(home);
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

QString feedbackBody(const QString &extraBody, const QString &systemRoot)
{
    return QStringLiteral("【") + BrandIdentity::appName + QStringLiteral(" 问题反馈】\n版本：") +
           BrandIdentity::marketingVersion + QStringLiteral("\n系统：") + OsRelease::prettyName(systemRoot) +
           QStringLiteral("\n\n问题描述：\n\n\n期望结果：\n\n") + extraBody;
}

QUrl feedbackMailUrl(const QString &extraBody, const QString &systemRoot)
{
    // Encode the values ourselves: QUrlQuery would leave '&', '=' and '#' of the
    // user's text as delimiters.
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(BrandIdentity::feedbackEmail);
    const QByteArray query = "subject=" + QUrl::toPercentEncoding(BrandIdentity::feedbackSubject) +
                             "&body=" + QUrl::toPercentEncoding(feedbackBody(extraBody, systemRoot));
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

void openFeedbackMail(const QString &extraBody)
{
    const QUrl url = feedbackMailUrl(extraBody);
    if (url.isValid())
        open(url);
}

} // namespace BrandLinks
