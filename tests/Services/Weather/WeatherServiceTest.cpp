/*
 * Runs weather cycles against a loopback server and checks what was requested, published, stored
 * and reported as a problem. A cycle finds a place, from the typed city or from two IP services in
 * turn, then asks for its forecast, and a failure at either stage leaves the last snapshot
 * standing. The fixture owns the server, preferences, clock and network manager that a service
 * works with, and a test sets routes and endpoints before the cycle that needs them. The later
 * tests call the decoders and the mapping directly, without a server.
 */
#include "Services/Weather/WeatherService.h"
#include "Services/Weather/WeatherCodeMapper.h"
#include "support/CapturedSystemLog.h"
#include "support/EventLoop.h"
#include "support/LoopbackHttpServer.h"
#include "support/ManualClock.h"
#include "support/TempPreferences.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

using namespace WeatherWebFormats;

// The figures are picked for rounding: halves on both sides of zero and 21.49 just below one.
// Later tests edit this text by literal replacement, so respelling a figure here would make a
// replacement silently do nothing. It has no hourly part and no current time, which one test
// depends on.
const QByteArray kForecast = R"({"current":{"temperature_2m":21.5,"relative_humidity_2m":65,
  "apparent_temperature":-2.5,"weather_code":61,"wind_speed_10m":21.49,"wind_direction_10m":200.4},
  "daily":{"time":["2026-07-20","2026-07-21","2026-07-22"],"weather_code":[61,3,0],
  "temperature_2m_max":[25.5,27.2,28],"temperature_2m_min":[18.4,-0.5,20],
  "precipitation_probability_max":[80,null,10]}})";

// The two places have different coordinates, so the forecast query tells which city a cycle used.
const QByteArray kGeocodeShanghai = R"({"results":[{"name":"上海","latitude":31.22222,"longitude":121.45806}]})";
const QByteArray kGeocodeBeijing = R"({"results":[{"name":"北京市","latitude":39.9075,"longitude":116.39723}]})";

// A weather service whose four hosts are one loopback server.
struct WeatherFixture {
    // The forecast is the one route every fixture starts with; a test adds the place lookup it
    // wants to succeed, fail or hang.
    WeatherFixture()
    {
        server.route(QStringLiteral("/v1/forecast"), LoopbackHttpServer::Response{200, kForecast});
        endpoints.geocoding = endpoints.forecast = endpoints.ipGeo = endpoints.ipWhois = server.baseUrl();
    }
    // Endpoints are read here, so a test that changes them must do so before this call. The
    // service follows the fixture's clock, so it must not outlive the fixture; declaring it after
    // the fixture gives that order. With autoStart left false, nothing is sent until the test
    // asks.
    std::unique_ptr<WeatherService> make(bool autoStart = false, int deadlineMs = 30000)
    {
        WeatherService::Options options;
        options.autoStart = autoStart;
        options.requestDeadlineMs = deadlineMs;
        options.endpoints = endpoints;
        return std::make_unique<WeatherService>(*prefs, clock, network, options);
    }
    // Gives the requests in the order the server lists them, with the query still percent-encoded,
    // so that tests can check the escaping itself. The question mark is left out when there is no
    // query, which keeps the bare IP lookups comparable as plain paths.
    QStringList requested() const
    {
        QStringList out;
        for (const auto &r : server.requests())
            out.append(r.path +
                       (r.rawQuery.isEmpty() ? QString() : QLatin1Char('?') + QString::fromLatin1(r.rawQuery)));
        return out;
    }
    LoopbackHttpServer server;
    Endpoints endpoints;
    TempPreferences prefs;
    // Time stands at 08:00 UTC until a test advances it, so a fetch time can be compared exactly
    // and a long deadline passes without waiting.
    ManualClock clock{QDateTime(QDate(2026, 7, 20), QTime(8, 0), QTimeZone::utc())};
    QNetworkAccessManager network;
};

// Keeps the event loop turning until the cycle ends, and gives false if it does not end in time.
// It is also true at once when no cycle ever began, so a test that must prove a start checks
// loading() first.
bool settled(const WeatherService &w)
{
    return spinUntil([&] { return !w.loading(); });
}

TEST(WeatherService, TypedCityIsGeocodedThenForecastAndStored)
{
    WeatherFixture f;
    f.server.route(QStringLiteral("/v1/search"), LoopbackHttpServer::Response{200, kGeocodeBeijing});
    auto weather = f.make();
    QSignalSpy published(weather.get(), &WeatherService::snapshotChanged);
    // The outer spaces and newline must be trimmed, while the inner space and the ampersand belong
    // to the name.
    weather->setCity(QStringLiteral("  北京 a&b\n"));
    // The typed city is stored before the lookup has answered, so it is kept whatever the lookup
    // brings.
    EXPECT_EQ(f.prefs->object(QStringLiteral("tulnar.weather.city")).toString(), QStringLiteral("北京 a&b"));
    ASSERT_TRUE(weather->loading());
    ASSERT_TRUE(settled(*weather));
    // The ampersand has to travel as %26: sent bare it would end the name parameter after "a". The
    // forecast then uses the geocoder's coordinates digit for digit.
    EXPECT_EQ(f.requested(),
              (QStringList{QStringLiteral("/v1/search?name=%E5%8C%97%E4%BA%AC%20a%26b&count=1&language=zh&format=json"),
                           QStringLiteral("/v1/forecast?latitude=39.9075&longitude=116.39723"
                                          "&current=temperature_2m,relative_humidity_2m,apparent_temperature,"
                                          "weather_code,wind_speed_10m,wind_direction_10m"
                                          "&daily=weather_code,temperature_2m_max,temperature_2m_min,"
                                          "precipitation_probability_max&hourly=precipitation_probability"
                                          "&timezone=auto&forecast_days=3")}));
    // One signal for the whole cycle: the place lookup alone publishes nothing.
    ASSERT_EQ(published.size(), 1);
    const WeatherSnapshot s = *weather->snapshot();
    EXPECT_EQ(s.city, QStringLiteral("北京市")); // the geocoder's name, not the typed text
    EXPECT_EQ(s.condition, QStringLiteral("小雨"));
    EXPECT_EQ(s.symbolName, QStringLiteral("cloud.rain.fill"));
    // Halves round away from zero: 21.5 gives 22 and -2.5 gives -3, while 21.49 gives 21. The
    // daily figures follow the same rule, so 25.5 becomes 26 and -0.5 becomes -1.
    EXPECT_EQ(s.temperature, 22);
    EXPECT_EQ(s.feelsLike, -3);
    EXPECT_EQ(s.windKmh, 21);
    EXPECT_EQ(s.windDirection, 200);
    EXPECT_EQ(s.humidity, 65);
    EXPECT_EQ(s.todayLow, 18);
    EXPECT_EQ(s.todayHigh, 26);
    EXPECT_EQ(s.tomorrowLow, -1);
    EXPECT_EQ(s.tomorrowHigh, 27);
    // Tomorrow is the second daily entry, code 3, whereas the condition and symbol above come from
    // the current code, 61.
    EXPECT_EQ(s.tomorrowCondition, QStringLiteral("阴"));
    EXPECT_EQ(s.precipitationProbability, 80);
    EXPECT_EQ(s.fetchedAt, f.clock.now());

    // After a restart the stored snapshot shows at once, before any request.
    weather.reset();
    // The first service is destroyed before the store is reopened, so the next one can have its
    // snapshot from nowhere but the stored preferences.
    f.prefs.reopen();
    f.server.clearRequests();
    auto restarted = f.make();
    ASSERT_TRUE(restarted->snapshot());
    EXPECT_EQ(*restarted->snapshot(), s);
    EXPECT_EQ(restarted->manualCity(), QStringLiteral("北京 a&b"));
    // Gives any queued work a chance to run; without it an empty request list would prove nothing.
    drainEvents();
    EXPECT_TRUE(f.requested().isEmpty()); // not started: nothing sent, no timer
    EXPECT_FALSE(restarted->isRefreshTimerActive());
}

TEST(WeatherService, SettingTheCityDuringAFetchStartsOverForTheNewCity)
{
    WeatherFixture f;
    // The answer depends on the name asked for, so the first lookup hangs while the second
    // succeeds on the same route.
    f.server.route(QStringLiteral("/v1/search"), [](const LoopbackHttpServer::Request &r) {
        if (r.item(QStringLiteral("name")) == QStringLiteral("北京"))
            return LoopbackHttpServer::Response{200, {}, "application/json", true}; // never answers
        return LoopbackHttpServer::Response{200, kGeocodeShanghai};
    });
    auto weather = f.make();
    weather->setCity(QStringLiteral("北京"));
    // The first lookup must have reached the server, or the second call would not interrupt a
    // fetch in flight.
    ASSERT_TRUE(spinUntil([&] { return f.server.requests().size() == 1; }));
    weather->setCity(QStringLiteral("上海"));
    ASSERT_TRUE(settled(*weather));
    ASSERT_TRUE(weather->snapshot());
    // The lookup for the first city never answers, so this result shows that the new city did not
    // wait behind it.
    EXPECT_EQ(weather->snapshot()->city, QStringLiteral("上海"));
    EXPECT_TRUE(f.requested().last().startsWith(QStringLiteral("/v1/forecast?latitude=31.22222&longitude=121.45806")));
}

TEST(WeatherService, WithoutACityTheTwoIPServicesAreAskedInTurn)
{
    struct Case {
        const char *name;
        LoopbackHttpServer::Response first, second;
        // Three states matter: a name, an empty name for a place found without one, and no value
        // when no place was found.
        std::optional<QString> city; // none: no snapshot
        WeatherService::Problem problem = WeatherService::Problem::none;
    };
    // A status of 429 or 500 moves the cycle on to the second service. There a missing success
    // flag is accepted and the snapshot gets an empty city name, but an explicit false rejects the
    // answer even though it carries coordinates.
    const Case cases[] = {
        {"first answers",
         {200, R"({"city":"Hangzhou","latitude":30,"longitude":120.5})"},
         {404, {}},
         QStringLiteral("Hangzhou")},
        {"first errs with a status, second has no success flag",
         {429, R"({"error":true,"reason":"RateLimited"})"},
         {200, R"({"latitude":31,"longitude":121})"},
         QString()},
        {"second says success false",
         {500, "oops"},
         {200, R"({"success":false,"latitude":31,"longitude":121})"},
         std::nullopt,
         WeatherService::Problem::locationUnknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps stored snapshots and recorded requests from leaking
        // into the next one.
        WeatherFixture f;
        f.server.route(QStringLiteral("/json/"), c.first);
        f.server.route(QStringLiteral("/"), c.second);
        auto weather = f.make();
        weather->refresh();
        ASSERT_TRUE(settled(*weather));
        EXPECT_EQ(weather->problem(), c.problem);
        // This tests whether a value is present, not whether the name is empty, so the case with
        // the empty name goes on to the snapshot checks below.
        if (!c.city) {
            EXPECT_FALSE(weather->snapshot());
            // Both services were asked in order, and without a place no forecast was requested.
            EXPECT_EQ(f.requested(), (QStringList{QStringLiteral("/json/"), QStringLiteral("/")}));
            continue;
        }
        ASSERT_TRUE(weather->snapshot());
        EXPECT_EQ(weather->snapshot()->city, *c.city);
    }
    WeatherFixture f;
    f.server.route(QStringLiteral("/json/"), LoopbackHttpServer::Response{200, R"({"latitude":30,"longitude":120.5})"});
    auto weather = f.make();
    weather->refresh();
    ASSERT_TRUE(settled(*weather));
    // A whole coordinate is written with one decimal, 30 as 30.0. The closing ampersand pins the
    // longitude to exactly 120.5, since a prefix would otherwise also match further digits.
    EXPECT_TRUE(f.requested().last().startsWith(QStringLiteral("/v1/forecast?latitude=30.0&longitude=120.5&")));
}

TEST(WeatherService, FailuresKeepTheLastSnapshot)
{
    WeatherFixture f;
    f.server.route(QStringLiteral("/v1/search"), LoopbackHttpServer::Response{200, kGeocodeShanghai});
    auto weather = f.make();
    weather->setCity(QStringLiteral("上海"));
    ASSERT_TRUE(settled(*weather));
    const WeatherSnapshot before = *weather->snapshot();

    // A successful answer without a results list means that the place is unknown, not that the
    // service failed.
    f.server.route(QStringLiteral("/v1/search"), LoopbackHttpServer::Response{200, R"({"generationtime_ms":0.5})"});
    weather->setCity(QStringLiteral("Atlantis"));
    ASSERT_TRUE(settled(*weather));
    EXPECT_EQ(*weather->snapshot(), before);
    EXPECT_EQ(weather->problem(), WeatherService::Problem::placeNotFound);

    // The lookup has to work again, or the cycle would stop there and never reach the broken
    // forecast.
    f.server.route(QStringLiteral("/v1/search"), LoopbackHttpServer::Response{200, kGeocodeShanghai});
    // Humidity must be a whole number: 65.5 makes the entire forecast unreadable rather than being
    // rounded like the temperatures.
    f.server.route(QStringLiteral("/v1/forecast"),
                   LoopbackHttpServer::Response{200, QByteArray(kForecast).replace("\"relative_humidity_2m\":65",
                                                                                   "\"relative_humidity_2m\":65.5")});
    weather->setCity(QStringLiteral("上海"));
    ASSERT_TRUE(settled(*weather));
    EXPECT_EQ(*weather->snapshot(), before);
    EXPECT_EQ(weather->problem(), WeatherService::Problem::serviceUnavailable);
    // The stored copy must survive as well, or the next start would show nothing or something
    // else.
    EXPECT_EQ(WeatherSnapshot::fromJson(f.prefs->object(QStringLiteral("tulnar.weather.snapshot")).toByteArray()),
              before);
}

TEST(WeatherService, AnAnswerOverTheSizeLimitIsDroppedAndLogged)
{
    CapturedSystemLog log;
    WeatherFixture f;
    f.server.route(QStringLiteral("/v1/search"), LoopbackHttpServer::Response{200, kGeocodeShanghai});
    auto weather = f.make();
    weather->setCity(QStringLiteral("上海"));
    ASSERT_TRUE(settled(*weather));
    const WeatherSnapshot before = *weather->snapshot();

    // A well-formed forecast that would read if it were taken whole.
    QByteArray padded = kForecast;
    // Position 1 is just inside the opening brace, so the text stays valid JSON. The padding alone
    // is as long as the limit, and the rest of the forecast takes the body over it.
    padded.insert(1, "\"pad\":\"" + QByteArray(WeatherService::kMaxAnswerBytes, 'x') + "\",");
    // Shows that the decoder accepts this body, so the refusal below must come from its size.
    ASSERT_TRUE(decodeForecast(padded));
    f.server.route(QStringLiteral("/v1/forecast"), LoopbackHttpServer::Response{200, padded});
    // Created after the first publication, so the spy sees the second cycle alone.
    QSignalSpy published(weather.get(), &WeatherService::snapshotChanged);
    weather->refresh();
    ASSERT_TRUE(settled(*weather));
    EXPECT_TRUE(published.isEmpty());
    EXPECT_EQ(*weather->snapshot(), before);
    EXPECT_EQ(log.linesContaining(QStringLiteral("Weather answer larger than the limit")).size(), 1)
        << log.lines().join('\n').toStdString();
}

TEST(WeatherService, RefreshFollowsTheCheckIntervalAndStartsAtOnce)
{
    WeatherFixture f;
    f.server.route(QStringLiteral("/json/"), LoopbackHttpServer::Response{200, R"({"latitude":30,"longitude":120})"});
    // With autoStart the first cycle and the timer are both running as soon as the service is
    // built, before any event is handled.
    auto weather = f.make(true);
    EXPECT_TRUE(weather->loading());
    EXPECT_TRUE(weather->isRefreshTimerActive());
    EXPECT_EQ(weather->refreshIntervalMs(), 30 * 60 * 1000);
    weather->setRefreshMinutes(15);
    EXPECT_EQ(weather->refreshIntervalMs(), 15 * 60 * 1000);
    // Zero is raised to one minute, 60000 ms, so the timer cannot fire without a pause.
    weather->setRefreshMinutes(0);
    EXPECT_EQ(weather->refreshIntervalMs(), 60 * 1000);
    weather->refresh(); // a cycle is running: dropped
    ASSERT_TRUE(settled(*weather));
    // One place lookup and one forecast: neither the dropped refresh nor the two interval changes
    // added a request.
    EXPECT_EQ(f.server.requests().size(), 2);
}

TEST(WeatherService, ARequestThatNeverEndsIsCutAtItsDeadline)
{
    WeatherFixture f;
    f.server.route(QStringLiteral("/json/"), LoopbackHttpServer::Response{200, {}, "application/json", true});
    f.server.route(QStringLiteral("/"), LoopbackHttpServer::Response{200, {}, "application/json", true});
    // The clock is never advanced in this test, so this deadline runs in real time. It applies to
    // each request: two lookups cut after 200 ms take about 400 ms, well inside the wait below.
    auto weather = f.make(false, 200);
    weather->refresh();
    ASSERT_TRUE(spinUntil([&] { return !weather->loading(); }, 3000)); // well before the 8 s transfer time-out
    // A lookup that is cut counts as failed, so the second service still gets its turn.
    EXPECT_EQ(f.requested(), (QStringList{QStringLiteral("/json/"), QStringLiteral("/")}));
    EXPECT_FALSE(weather->snapshot());
    EXPECT_EQ(weather->problem(), WeatherService::Problem::offline) << "no answer in time reads as no connection";
}

// However long each request may take, the cycle gives up at its deadline, as
// offline, with the request it still awaits dropped.
TEST(WeatherService, ACycleGivesUpAtItsDeadline)
{
    WeatherFixture f;
    f.server.route(QStringLiteral("/v1/search"), LoopbackHttpServer::Response{200, {}, "application/json", true});
    // The request deadline is 30 seconds of real time, far longer than the test takes, so what
    // ends the cycle here is the manual clock.
    auto weather = f.make(false, 30000);
    weather->setCity(QStringLiteral("上海"));
    ASSERT_TRUE(spinUntil([&] { return !f.server.requests().isEmpty(); }));
    // One millisecond short of the limit the cycle is still running; the next one makes 30000 and
    // ends it.
    f.clock.advance(std::chrono::milliseconds(29999));
    EXPECT_TRUE(weather->loading());
    f.clock.advance(std::chrono::milliseconds(1));
    // Checked without turning the event loop: the cycle ends inside the call that advances the
    // clock.
    EXPECT_FALSE(weather->loading());
    EXPECT_EQ(weather->problem(), WeatherService::Problem::offline);
}

// A cycle that gives up drops its request with the connection: nothing stays
// connected to a server that took the request and never answered (HTTP), nor to
// one that never answers the handshake (HTTPS to a plain server).
TEST(WeatherService, AGivenUpRequestClosesItsConnection)
{
    for (const char *scheme : {"http", "https"}) {
        SCOPED_TRACE(scheme);
        WeatherFixture f;
        f.server.route(QStringLiteral("/v1/search"), LoopbackHttpServer::Response{200, {}, "application/json", true});
        QUrl base = f.server.baseUrl();
        base.setScheme(QLatin1String(scheme));
        // Set before make(), which takes the endpoints over. The other hosts stay as they were,
        // since the cycle never gets past the geocoder.
        f.endpoints.geocoding = base;
        auto weather = f.make(false, 30000);
        weather->setCity(QStringLiteral("上海"));
        // Waits for a connection rather than a request, because over HTTPS the handshake never
        // completes and no request would be recorded.
        ASSERT_TRUE(spinUntil([&] { return f.server.openConnections() == 1; }));
        f.clock.advance(std::chrono::milliseconds(30000));
        ASSERT_FALSE(weather->loading());
        // The cycle has already ended, but closing the socket still needs the event loop, so this
        // part is allowed some time.
        EXPECT_TRUE(spinUntil([&] { return f.server.openConnections() == 0; }, 3000))
            << f.server.openConnections() << " connection(s) still open after the cycle gave up";
    }
}

// No server at the address: the cycle ends as offline. A forecast that does not
// come in time is offline too, until a cycle publishes.
TEST(WeatherService, AnUnreachableServerIsOfflineUntilAFetchPublishes)
{
    {
        WeatherFixture f;
        // Listening briefly obtains a free port from the system, and closing it again leaves an
        // address where connections are refused. The port must be read before the close, as a
        // server that is not listening reports port 0.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        QUrl nowhere(QStringLiteral("http://127.0.0.1"));
        nowhere.setPort(closed.serverPort());
        closed.close();
        f.endpoints.geocoding = f.endpoints.forecast = f.endpoints.ipGeo = f.endpoints.ipWhois = nowhere;
        auto weather = f.make();
        weather->refresh();
        ASSERT_TRUE(settled(*weather));
        EXPECT_EQ(weather->problem(), WeatherService::Problem::offline);
    }
    WeatherFixture f;
    f.server.route(QStringLiteral("/json/"), LoopbackHttpServer::Response{200, R"({"latitude":30,"longitude":120})"});
    // The place is found this time and the forecast hangs, so the failure comes from the second
    // stage of the cycle.
    f.server.route(QStringLiteral("/v1/forecast"), LoopbackHttpServer::Response{200, {}, "application/json", true});
    auto weather = f.make(false, 200);
    QSignalSpy changed(weather.get(), &WeatherService::problemChanged);
    weather->refresh();
    ASSERT_TRUE(spinUntil([&] { return !weather->loading(); }, 3000));
    EXPECT_EQ(weather->problem(), WeatherService::Problem::offline);
    // Replacing the route lets the same service recover, which a new service could not show.
    f.server.route(QStringLiteral("/v1/forecast"), LoopbackHttpServer::Response{200, kForecast});
    weather->refresh();
    ASSERT_TRUE(settled(*weather));
    EXPECT_TRUE(weather->snapshot());
    EXPECT_EQ(weather->problem(), WeatherService::Problem::none);
    // One change from none to offline and one back to none; starting the second cycle does not add
    // a change of its own.
    EXPECT_EQ(changed.size(), 2);
}

TEST(WeatherSnapshot, StoredFormAndOldSnapshots)
{
    // A stored form without wind direction or either chance of rain. Such snapshots must stay
    // readable, so those three fields may be absent.
    const QByteArray old = R"({"city":"杭州","condition":"晴","symbolName":"sun.max.fill","temperature":30,
      "feelsLike":33,"humidity":50,"windKmh":8,"todayLow":24,"todayHigh":33,"tomorrowLow":25,"tomorrowHigh":34,
      "tomorrowCondition":"多云","fetchedAt":805000000.5})";
    const auto s = WeatherSnapshot::fromJson(old);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->precipitationProbability, std::nullopt);
    EXPECT_EQ(s->windDirection, std::nullopt);
    EXPECT_EQ(s->nextHourPrecipitationProbability, std::nullopt);
    // The stored time counts seconds from a point 978307200 seconds after the Unix epoch, and its
    // fraction is kept: 805000000.5 becomes 1783307200 seconds and 500 ms.
    EXPECT_EQ(s->fetchedAt, QDateTime::fromMSecsSinceEpoch((805000000LL + 978307200LL) * 1000 + 500, QTimeZone::utc()));
    EXPECT_EQ(WeatherSnapshot::fromJson(s->toJson()), s);
    // Leaving out a required field rejects the whole snapshot instead of filling in a default.
    EXPECT_FALSE(WeatherSnapshot::fromJson(QByteArray(old).replace("\"tomorrowCondition\":\"多云\",", "")));
    // Types are strict too: the text "50" is not converted to a number.
    EXPECT_FALSE(WeatherSnapshot::fromJson(QByteArray(old).replace("\"humidity\":50", "\"humidity\":\"50\"")));
    WeatherSnapshot withHour = *s;
    withHour.nextHourPrecipitationProbability = 70;
    EXPECT_EQ(WeatherSnapshot::fromJson(withHour.toJson()), withHour);
    // An optional field may be missing, but one that is present with the wrong type still rejects
    // the snapshot.
    EXPECT_FALSE(WeatherSnapshot::fromJson(
        QByteArray(old).replace("\"fetchedAt\"", "\"nextHourPrecipitationProbability\":\"70\",\"fetchedAt\"")));
}

// An answer's figure beyond the integer range was converted as it was
// (undefined; on x86 a huge heat read as the lowest integer).
TEST(WeatherService, FiguresBeyondTheIntegerRangeAreClampedAndTheCacheReadsBack)
{
    // Both directions are covered, with values far outside the range and with 9.3e18, just beyond
    // the largest 64-bit integer, about 9.22e18.
    const auto forecast = decodeForecast(QByteArray(kForecast)
                                             .replace("21.5", "1e300")
                                             .replace("-2.5", "-1e300")
                                             .replace("21.49", "9.3e18")
                                             .replace("[18.4,", "[-9.3e18,"));
    ASSERT_TRUE(forecast);
    const WeatherSnapshot s =
        WeatherService::map(QString(), *forecast, QDateTime(QDate(2026, 7, 20), QTime(8, 0), QTimeZone::utc()));
    // The clamp is at nine quadrillion, below 2 to the power 53, so a double holds it exactly and
    // the value survives being stored as JSON.
    EXPECT_EQ(s.temperature, 9'000'000'000'000'000);
    EXPECT_EQ(s.feelsLike, -9'000'000'000'000'000);
    EXPECT_EQ(s.windKmh, 9'000'000'000'000'000);
    EXPECT_EQ(s.todayLow, -9'000'000'000'000'000);
    EXPECT_EQ(WeatherSnapshot::fromJson(s.toJson()), s);
}

TEST(WeatherWebFormats, AnswersAndCodes)
{
    // A missing list and an empty one both decode, and the difference is kept for the caller.
    EXPECT_FALSE(decodeGeocoding("{}")->results);
    EXPECT_TRUE(decodeGeocoding(R"({"results":[]})")->results->isEmpty());
    // One entry without a latitude makes the whole answer unreadable; it is not skipped.
    EXPECT_FALSE(decodeGeocoding(R"({"results":[{"name":"x","longitude":1}]})"));
    // The daily lists are present but empty, and wind direction and chance of rain are absent, so
    // the mapping has to fall back for each day.
    const QByteArray emptyDaily = R"({"current":{"temperature_2m":-0.5,"relative_humidity_2m":40,
      "apparent_temperature":1,"weather_code":3,"wind_speed_10m":0},
      "daily":{"time":[],"weather_code":[],"temperature_2m_max":[],"temperature_2m_min":[]}})";
    const auto forecast = decodeForecast(emptyDaily);
    ASSERT_TRUE(forecast);
    const WeatherSnapshot s = WeatherService::map(QString(), *forecast, QDateTime());
    EXPECT_EQ(s.temperature, -1);
    // Without daily figures today's low and high take the rounded current temperature, -0.5 as -1.
    // Tomorrow's become 0, and its condition comes from the current code, 3.
    EXPECT_EQ(s.todayLow, -1);
    EXPECT_EQ(s.todayHigh, -1);
    EXPECT_EQ(s.tomorrowLow, 0);
    EXPECT_EQ(s.tomorrowHigh, 0);
    EXPECT_EQ(s.tomorrowCondition, QStringLiteral("阴"));
    EXPECT_EQ(s.precipitationProbability, std::nullopt);
    // A missing flag stays unset, which the service treats differently from an explicit false.
    EXPECT_FALSE(decodeIPWhois(R"({"latitude":1})")->success);

    EXPECT_EQ(coordinateText(30), "30.0");
    EXPECT_EQ(coordinateText(-0.1), "-0.1");
    EXPECT_EQ(coordinateText(121.45806), "121.45806");
    // Small values must be written out in plain decimals, not with an exponent.
    EXPECT_EQ(coordinateText(0.0001), "0.0001");

    // Codes in a gap or outside the table get the unknown text and symbol instead of failing.
    for (qint64 code : {4, -1, 100}) {
        EXPECT_EQ(WeatherCodeMapper::condition(code), QStringLiteral("未知"));
        EXPECT_EQ(WeatherCodeMapper::symbol(code), QStringLiteral("questionmark.circle"));
    }
    EXPECT_EQ(WeatherCodeMapper::symbol(57), QStringLiteral("cloud.drizzle.fill"));
    EXPECT_EQ(WeatherCodeMapper::symbol(67), QStringLiteral("cloud.rain.fill"));
    EXPECT_EQ(WeatherCodeMapper::symbol(86), QStringLiteral("cloud.snow.fill"));
    EXPECT_EQ(WeatherCodeMapper::condition(99), QStringLiteral("雷暴冰雹"));
    EXPECT_EQ(WeatherCodeMapper::condition(48), QStringLiteral("雾"));
}

// The figure at each hour is for the hour that ends then: the coming hour from
// the answer's current time is covered by the one or two figures after it.
TEST(WeatherWebFormats, ComingHourChanceOfRain)
{
    // NOW is replaced by each case's time. The 90 at 09:00 belongs to the hour already over, so no
    // case may return it.
    const QByteArray answer = R"({"current":{"time":"NOW","temperature_2m":20,"relative_humidity_2m":60,
      "apparent_temperature":20,"weather_code":61,"wind_speed_10m":5},
      "daily":{"time":["2026-07-20"],"weather_code":[61],"temperature_2m_max":[25],"temperature_2m_min":[18]},
      "hourly":{"time":["2026-07-20T09:00","2026-07-20T10:00","2026-07-20T11:00","2026-07-20T12:00"],
      "precipitation_probability":[90,20,65,null]}})";
    struct Case {
        const char *now;
        std::optional<qint64> chance;
    };
    // From 09:00 the figure at 10:00 applies, 20. From 09:15 the hour touches those at 10:00 and
    // 11:00, and the larger of 20 and 65 wins. From 11:00 the figure at 12:00 is null, and from
    // 12:00 one for 13:00 would be needed.
    const Case cases[] = {
        {"2026-07-20T09:00", 20},           // 09:00-10:00 only
        {"2026-07-20T09:15", 65},           // runs into 10:00-11:00
        {"2026-07-20T11:00", std::nullopt}, // no figure for 11:00-12:00
        {"2026-07-20T12:00", std::nullopt}, // beyond the hours given
        {"", std::nullopt},                 // no current time
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.now);
        const auto forecast = decodeForecast(QByteArray(answer).replace("NOW", c.now));
        ASSERT_TRUE(forecast);
        EXPECT_EQ(WeatherService::map(QString(), *forecast, QDateTime()).nextHourPrecipitationProbability, c.chance);
    }
    // An answer without hourly figures still reads, without the chance.
    const auto withoutHours = decodeForecast(kForecast);
    ASSERT_TRUE(withoutHours);
    EXPECT_EQ(comingHourPrecipitationProbability(*withoutHours), std::nullopt);
}

} // namespace
