#include "Services/Lyrics/LyricsWebRequests.h"

#include "Foundation/Text/UnicodeText.h"
#include "Platform/Network/BoundedReply.h"
#include "Services/Lyrics/LRCParser.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace LyricsService {

namespace {
constexpr int kCancelPollMs = 20;
constexpr double kPlainStep = 3.0;
} // namespace

QUrl makeURL(const QUrl &base, const QString &path, const QueryItems &items)
{
    QUrl url = base;
    QString basePath = url.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    QByteArray query;
    for (const auto &[name, value] : items) {
        if (!query.isEmpty())
            query += '&';
        query += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    if (!items.isEmpty())
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

std::optional<QByteArray> syncGET(const LyricsLookupContext &context, const QUrl &url,
                                  const std::optional<QString> &referer)
{
    if (!url.isValid() || context.shouldStop())
        return std::nullopt;

    QNetworkRequest request(url);
    request.setTransferTimeout(context.transferTimeoutMs);
    if (referer) {
        request.setRawHeader("User-Agent", kBrowserUserAgent);
        request.setRawHeader("Referer", referer->toUtf8());
    } else {
        request.setRawHeader("User-Agent", kProductUserAgent);
    }

    // A manager per call: this runs on whichever worker thread the lookup uses,
    // and the local event loop below drives it there.
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);
    QEventLoop loop;
    bool refused = false;
    qint64 waitMs = context.requestWaitMs;
    if (!context.deadline.isForever())
        waitMs = std::min(waitMs, context.deadline.remainingTime());
    const QDeadlineTimer wait(waitMs);

    auto *answer = new BoundedReply(reply, context.maxResponseBytes);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer watchdog;
    watchdog.setInterval(kCancelPollMs);
    QObject::connect(&watchdog, &QTimer::timeout, &loop, [&] {
        if (wait.hasExpired() || context.shouldStop()) {
            refused = true;
            reply->abort();
        }
    });
    watchdog.start();
    if (!reply->isFinished())
        loop.exec();
    watchdog.stop();

    if (refused || answer->overCap() || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() < 200 || status.toInt() > 299)
        return std::nullopt;
    return answer->takeBody();
}

std::optional<LyricsTrack> trackFromRaw(const QString &text, const QString &source)
{
    const QString trimmed = UnicodeText::trimmed(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    if (QList<LyricLine> lines = LRCParser::parse(trimmed); !lines.isEmpty())
        return LyricsTrack{std::move(lines), {}, source, true};
    if (QList<LyricLine> lines = LRCParser::parsePlain(trimmed, kPlainStep); !lines.isEmpty())
        return LyricsTrack{std::move(lines), {}, source, false};
    return std::nullopt;
}

} // namespace LyricsService
