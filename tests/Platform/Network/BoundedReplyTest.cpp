// Every network client against a server whose answer never ends: each stops at
// its cap, and what the process held at its peak stays near that cap, not near
// what the server managed to push.
#include "Platform/SoftwareUpdate/SoftwareUpdater.h"
#include "Services/AI/AIHttpTransport.h"
#include "Services/Lyrics/LyricsWebRequests.h"
#include "Services/Weather/WeatherService.h"

#include "support/CapturedSystemLog.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualClock.h"
#include "support/PeakMemory.h"
#include "support/TempPreferences.h"

#include <QNetworkAccessManager>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs one client on `url` until it gives up; true when it reported the answer as refused.
using Client = std::function<bool(const QUrl &url)>;

bool updateCheck(const QUrl &url)
{
    SoftwareUpdaterConfiguration configuration;
    configuration.feedUrl = url;
    configuration.currentVersion = QStringLiteral("1.0");
    SoftwareUpdater updater(configuration);
    updater.setPresenter({});
    std::optional<UpdateCheckOutcome> outcome;
    QObject::connect(&updater, &SoftwareUpdater::checkFinished, [&](const UpdateCheckOutcome &o) { outcome = o; });
    updater.checkForUpdates();
    return spinUntil([&] { return outcome.has_value(); }, 30'000) &&
           outcome->result == UpdateCheckOutcome::Result::failed;
}

bool weather(const QUrl &url)
{
    CapturedSystemLog log;
    TempPreferences prefs;
    ManualClock clock;
    QNetworkAccessManager network;
    WeatherService::Options options;
    options.endpoints.geocoding = options.endpoints.forecast = options.endpoints.ipGeo = options.endpoints.ipWhois =
        url.adjusted(QUrl::RemovePath);
    WeatherService service(*prefs, clock, network, options);
    service.setCity(QStringLiteral("上海"));
    return spinUntil([&] { return !service.loading(); }, 30'000) && !service.snapshot() &&
           log.linesContaining(QStringLiteral("Weather answer larger than the limit")).size() == 1;
}

bool aiTransport(const QUrl &url)
{
    ManualClock clock;
    AIHttpTransport transport(clock);
    std::optional<AIHttpResult> result;
    transport.post(url, {}, "{}", [&](const AIHttpResult &r) { result = r; });
    return spinUntil([&] { return result.has_value(); }, 30'000) &&
           result->failure == QStringLiteral("回复过大，已中止。");
}

bool lyrics(const QUrl &url)
{
    return !LyricsService::syncGET(LyricsLookupContext{}, url).has_value();
}

// Long enough for the paced server to send many times any cap.
constexpr int kBusyMs = 500;

} // namespace

TEST(NetworkAnswerCaps, EveryClientHoldsLittleMoreThanItsCapOfAnEndlessAnswer)
{
    struct Row {
        const char *client;
        const char *path;
        qint64 cap;
        Client run;
    };
    const Row rows[] = {
        {"update check", "/appcast.xml", SoftwareUpdaterConfiguration{}.maxFeedBytes, updateCheck},
        {"weather", "/v1/search", WeatherService::kMaxAnswerBytes, weather},
        {"AI transport", "/v1/chat/completions", AIHttpLimits{}.maxReplyBytes, aiTransport},
        {"lyrics", "/api/get", LyricsLookupContext{}.maxResponseBytes, lyrics},
    };
    for (const Row &row : rows) {
        LoopbackHttpServer server;
        server.route(QString::fromLatin1(row.path), LoopbackHttpServer::Response{200, {}, "text/plain", false, true});
        const qint64 before = PeakMemory::reset();
        ASSERT_GT(before, 0);
        // The client's thread busy for a while once the request is out, as a GUI
        // thread may be: Qt's network thread goes on reading meanwhile, as far as
        // the client's read buffer lets it.
        QTimer::singleShot(10, [] { QThread::msleep(kBusyMs); });
        EXPECT_TRUE(row.run(server.baseUrl().resolved(QUrl(QString::fromLatin1(row.path))))) << row.client;
        // The read buffer, the body read so far and the one copy handed on, with room for
        // the allocator's rounding; an unbounded buffer holds what the server pushed.
        const qint64 held = PeakMemory::highWater() - before;
        EXPECT_LT(held, 3 * row.cap + (8 << 20))
            << row.client << ": held " << held << " bytes, server sent " << server.endlessBytesSent();
        EXPECT_GT(server.endlessBytesSent(), row.cap) << row.client;
    }
}
