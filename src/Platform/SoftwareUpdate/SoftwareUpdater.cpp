#include "Platform/SoftwareUpdate/SoftwareUpdater.h"

#include "Foundation/Logging/LogFacade.h"
#include "Platform/Network/BoundedReply.h"
#include "Platform/SoftwareUpdate/Appcast.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace {

const QUrl kDefaultFeed{QStringLiteral("https://corvane.app/appcast.xml")};
const QUrl kDefaultDownloadPage{QStringLiteral("https://corvane.app/download/")};
constexpr int kMaxRedirects = 5;

Logger &updateLog()
{
    static Logger logger(QStringLiteral("com.tulnarix.update"));
    return logger;
}

bool isHttps(const QUrl &url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// Plain http only reaches a feed on this machine (which is how tests serve one).
bool isAllowedFeed(const QUrl &url)
{
    if (isHttps(url))
        return true;
    const QString host = url.host();
    return url.isValid() && url.scheme() == QLatin1String("http") &&
           (host == QLatin1String("localhost") || QHostAddress(host).isLoopback());
}

} // namespace

SoftwareUpdaterConfiguration SoftwareUpdaterConfiguration::standard()
{
    SoftwareUpdaterConfiguration configuration;
    const QString feedOverride = qEnvironmentVariable("CORVANE_APPCAST_URL");
    configuration.feedUrl = feedOverride.isEmpty() ? kDefaultFeed : QUrl(feedOverride);
    configuration.fallbackDownloadPage = kDefaultDownloadPage;
    configuration.currentVersion = QStringLiteral(CORVANE_APP_VERSION);
    return configuration;
}

SoftwareUpdater::SoftwareUpdater(SoftwareUpdaterConfiguration configuration, QObject *parent)
    : QObject(parent), m_configuration(std::move(configuration)), m_network(new QNetworkAccessManager(this))
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { abortCheck(QStringLiteral("no complete answer within %1 ms").arg(m_configuration.deadlineMs)); });
}

SoftwareUpdater::~SoftwareUpdater()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void SoftwareUpdater::checkForUpdates()
{
    if (isChecking()) {
        updateLog().info(QStringLiteral("Update check already running; request ignored"));
        return;
    }
    const QUrl feed = m_configuration.feedUrl;
    if (!isAllowedFeed(feed)) {
        finish(failure(QStringLiteral("feed address %1 is not https").arg(feed.toDisplayString())));
        return;
    }

    QNetworkRequest request(feed);
    request.setTransferTimeout(m_configuration.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Accept", "application/rss+xml, application/xml;q=0.9, text/xml;q=0.8");
    request.setRawHeader("User-Agent", "Corvane/" + m_configuration.currentVersion.toUtf8() + " (update check)");

    m_abortReason.clear();
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    // Wherever the feed moves to, it stays on https.
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl &target) {
        if (isHttps(target))
            Q_EMIT reply->redirectAllowed();
        else
            abortCheck(QStringLiteral("redirected to %1").arg(target.toDisplayString()));
    });
    auto *body = new BoundedReply(reply, m_configuration.maxFeedBytes);
    connect(body, &BoundedReply::cutOff, this, [this] {
        if (m_abortReason.isEmpty())
            m_abortReason = QStringLiteral("feed exceeds %1 bytes").arg(m_configuration.maxFeedBytes);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, body] { replyFinished(reply, body->takeBody()); });
    m_deadline.start(m_configuration.deadlineMs);
}

void SoftwareUpdater::abortCheck(const QString &reason)
{
    if (!m_reply || !m_abortReason.isEmpty())
        return;
    m_abortReason = reason;
    m_reply->abort(); // finishes the reply, which reports the reason
}

void SoftwareUpdater::replyFinished(QNetworkReply *reply, const QByteArray &body)
{
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    m_deadline.stop();
    reply->deleteLater();

    if (!m_abortReason.isEmpty()) {
        finish(failure(m_abortReason));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finish(failure(reply->errorString()));
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        finish(failure(QStringLiteral("HTTP status %1").arg(status)));
        return;
    }
    finish(evaluate(body));
}

UpdateCheckOutcome SoftwareUpdater::evaluate(const QByteArray &feed) const
{
    const Appcast::ReadResult read = Appcast::read(feed);
    if (!read.error.isEmpty())
        return failure(QStringLiteral("unreadable feed: %1").arg(read.error));
    if (read.skippedItems > 0)
        updateLog().warning(QStringLiteral("Update feed: %1 item(s) without a usable version").arg(read.skippedItems));
    const std::optional<Appcast::Release> newest = Appcast::newest(read.releases);
    if (!newest)
        return failure(QStringLiteral("the feed lists no release"));
    if (!Appcast::isVersion(m_configuration.currentVersion))
        return failure(QStringLiteral("running version '%1' is not comparable").arg(m_configuration.currentVersion));

    UpdateCheckOutcome outcome;
    outcome.currentVersion = m_configuration.currentVersion;
    outcome.newestVersion = newest->displayVersion;
    if (Appcast::compareVersions(newest->version, m_configuration.currentVersion) > 0) {
        outcome.result = UpdateCheckOutcome::Result::updateAvailable;
        outcome.downloadPage =
            newest->downloadPage.isEmpty() ? m_configuration.fallbackDownloadPage : newest->downloadPage;
    } else {
        outcome.result = UpdateCheckOutcome::Result::upToDate;
    }
    return outcome;
}

UpdateCheckOutcome SoftwareUpdater::failure(const QString &reason) const
{
    updateLog().warning(
        QStringLiteral("Update check failed (%1): %2").arg(m_configuration.feedUrl.toDisplayString(), reason));
    UpdateCheckOutcome outcome;
    outcome.currentVersion = m_configuration.currentVersion;
    return outcome;
}

void SoftwareUpdater::finish(const UpdateCheckOutcome &outcome)
{
    if (outcome.result != UpdateCheckOutcome::Result::failed) {
        updateLog().info(
            QStringLiteral("Update check: newest %1, running %2").arg(outcome.newestVersion, outcome.currentVersion));
    }
    if (m_presenter)
        m_presenter(outcome);
    Q_EMIT checkFinished(outcome);
}
