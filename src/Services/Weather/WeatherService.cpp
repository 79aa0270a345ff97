/*
 * Fetches the weather in cycles of chained requests: a place is found from the typed city or the
 * IP address, then its forecast is read, mapped to a snapshot, cached and announced. Every cycle
 * takes a new number from m_generation, and callbacks compare theirs with it, so answers to a
 * replaced cycle fall away. A cycle ends through endCycle, failCycle or giveUp, which turn loading
 * off again; until then refresh does nothing, while setCity starts over. One deadline on the clock
 * bounds the whole cycle, and each request has its own limits besides.
 */
#include "Services/Weather/WeatherService.h"

#include "Foundation/Logging/TulnLog.h"
#include "Foundation/Runtime/Clock.h"
#include "Platform/Network/BoundedReply.h"
#include "Platform/Preferences/PreferencesDomain.h"
#include "Services/Weather/WeatherCodeMapper.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRequestTimeoutMs = 8000;

// Halves away from zero, as the snapshot's figures are rounded. An answer may
// carry any number: one beyond what a figure holds is clamped (converting it
// as it is would be undefined), within the integers a double keeps exactly so
// the cached snapshot reads back the same.
qint64 rounded(double value)
{
    constexpr double kLimit = 9.0e15;
    // Clamping leaves NaN as it is, and converting that to an integer is undefined, so it is
    // caught first.
    if (std::isnan(value))
        return 0;
    return qint64(std::clamp(std::round(value), -kLimit, kLimit));
}

void logOversized(const QNetworkReply &reply)
{
    // The query is cut from the logged address, so what the request asked for there stays out of
    // the log.
    TulnLog::island().warning(QStringLiteral("Weather answer larger than the limit; dropped"),
                              {{QStringLiteral("address"), reply.url().toString(QUrl::RemoveQuery)},
                               {QStringLiteral("limitBytes"), QString::number(WeatherService::kMaxAnswerBytes)}});
}

} // namespace

WeatherService::WeatherService(PreferencesDomain &preferences, Clock &clock, QNetworkAccessManager &network,
                               Options options, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_clock(clock), m_network(network),
      m_endpoints(std::move(options.endpoints)), m_cityKey(options.prefix + QStringLiteral("city")),
      m_cacheKey(options.prefix + QStringLiteral("snapshot")), m_requestDeadlineMs(options.requestDeadlineMs)
{
    m_manualCity = m_preferences.object(m_cityKey).toString();
    const QVariant stored = m_preferences.object(m_cacheKey);
    if (stored.typeId() == QMetaType::QByteArray)
        m_snapshot = WeatherSnapshot::fromJson(stored.toByteArray()); // unreadable: stays stored, none shown
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    setRefreshMinutes(options.refreshMinutes);
    // A tick goes through refresh, so it is skipped while a cycle is still running.
    connect(&m_timer, &QTimer::timeout, this, &WeatherService::refresh);
    // With autoStart the first cycle begins inside the constructor, before a caller can connect to
    // the signals; a new listener has to read the current state once.
    if (options.autoStart)
        start();
}

void WeatherService::start()
{
    refresh();
    m_timer.start();
}

WeatherService::~WeatherService()
{
    // Raised before the abort, because abort emits finished at once: the callback then sees an old
    // generation and returns instead of carrying the cycle on in a half-destroyed object.
    ++m_generation;
    if (m_cycleDeadline)
        m_cycleDeadline->cancel();
    if (m_reply)
        m_reply->abort();
}

void WeatherService::setRefreshMinutes(qint64 minutes)
{
    // Clamped before multiplying: the longest period, a day, is 86400000 ms and fits an int.
    const qint64 clamped = std::clamp<qint64>(minutes, 1, 24 * 60);
    m_timer.setInterval(int(clamped * 60 * 1000));
}

void WeatherService::setLoading(bool on)
{
    if (m_loading == on)
        return;
    m_loading = on;
    Q_EMIT loadingChanged();
}

void WeatherService::setCity(const QString &city)
{
    const QString trimmed = city.trimmed();
    m_preferences.set(m_cityKey, trimmed);
    // Only the signal depends on a change. Entering the same city again still starts a fresh cycle
    // below.
    if (m_manualCity != trimmed) {
        m_manualCity = trimmed;
        Q_EMIT manualCityChanged();
    }
    // A running cycle is for the old city: replace it rather than publish its result.
    startCycle();
}

void WeatherService::refresh()
{
    if (m_loading)
        return;
    startCycle();
}

void WeatherService::startCycle()
{
    // The number must change before the abort. Aborting runs the old request's finished handler
    // synchronously, and with the old number still current it would report a failure or send the
    // next request of the replaced cycle.
    const quint64 generation = ++m_generation;
    if (m_reply)
        m_reply->abort();
    setLoading(true);
    if (m_cycleDeadline)
        m_cycleDeadline->cancel();
    // The generation is captured by value, so a deadline that outlives its cycle does nothing in
    // giveUp.
    m_cycleDeadline = m_clock.schedule(std::chrono::milliseconds(m_requestDeadlineMs), this,
                                       [this, generation] { giveUp(generation); });
    if (!m_manualCity.isEmpty())
        geocode(generation);
    else
        resolveLocation(generation);
}

void WeatherService::endCycle(quint64 generation)
{
    // A stale call must not cancel the deadline or clear the loading flag, which by now belong to
    // a newer cycle.
    if (generation != m_generation)
        return;
    m_cycleDeadline->cancel();
    setLoading(false);
}

void WeatherService::failCycle(quint64 generation, Problem problem)
{
    if (generation != m_generation)
        return;
    m_cycleDeadline->cancel();
    // The flag tells of the latest request alone. If the first IP service is unreachable but the
    // second answers without a place, the result is locationUnknown, not offline. The problem is
    // set before loading drops, so a slot on loadingChanged already reads the reason.
    setProblem(m_lastRequestUnreachable ? Problem::offline : problem);
    setLoading(false);
}

void WeatherService::giveUp(quint64 generation)
{
    if (generation != m_generation)
        return;
    ++m_generation; // what the cycle still awaits is dropped when it comes
    // The aborted request's handler finds the generation changed and does not call its
    // continuation, so the problem set below stands.
    if (m_reply)
        m_reply->abort();
    setProblem(Problem::offline);
    setLoading(false);
}

void WeatherService::setProblem(Problem problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    Q_EMIT problemChanged();
}

void WeatherService::get(const QUrl &url, quint64 generation, std::function<void(std::optional<QByteArray>)> done)
{
    m_lastRequestUnreachable = false;
    // Here done runs before get returns. The flag was just cleared, so the caller's own problem is
    // reported rather than offline.
    if (!url.isValid()) {
        done(std::nullopt);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kRequestTimeoutMs);
    // Not kept for another request once this one is done or dropped: an aborted
    // request whose connection was still being set up (a server that never
    // answers the handshake) would otherwise leave its socket open in the
    // connection cache for minutes.
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute, 0);
    QNetworkReply *reply = m_network.get(request);
    // One pointer is enough, since a cycle sends its requests one after another; it turns null by
    // itself once the reply is deleted.
    m_reply = reply;
    // A server that trickles bytes never trips the transfer time-out: cap the whole request.
    QTimer::singleShot(m_requestDeadlineMs, reply, [reply] { reply->abort(); });
    auto *answer = new BoundedReply(reply, kMaxAnswerBytes);
    connect(answer, &BoundedReply::cutOff, reply, [reply] { logOversized(*reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply, answer, generation, done = std::move(done)] {
        // Comes before the generation check so that replies of dropped cycles are freed too, and
        // is deferred because the reply is still emitting this signal.
        reply->deleteLater();
        if (generation != m_generation)
            return; // a newer cycle has taken over
        // The status code is not examined: an error status whose body reads is used.
        const bool transportFailed =
            reply->error() != QNetworkReply::NoError && reply->error() < QNetworkReply::ContentAccessDenied;
        // An answer cut off at the cap came from a server that answered: not offline.
        m_lastRequestUnreachable = transportFailed && !answer->overCap();
        const QByteArray body = transportFailed || answer->overCap() ? QByteArray() : answer->takeBody();
        // An empty body is passed on as no answer, so the callers have one failure case to handle.
        done(body.isEmpty() ? std::nullopt : std::optional<QByteArray>(body));
    });
}

void WeatherService::geocode(quint64 generation)
{
    get(WeatherWebFormats::geocodingUrl(m_endpoints, m_manualCity), generation,
        [this, generation](std::optional<QByteArray> body) {
            const auto answer = body ? WeatherWebFormats::decodeGeocoding(*body) : std::nullopt;
            if (!answer) {
                failCycle(generation, Problem::serviceUnavailable);
                return;
            }
            // A readable answer without results means the city is unknown, unlike an unreadable
            // one above, which blames the service.
            if (!answer->results || answer->results->isEmpty()) {
                failCycle(generation, Problem::placeNotFound); // no IP fall-back for a typed city
                return;
            }
            const WeatherWebFormats::Place &place = answer->results->first();
            // The snapshot will show the geocoder's name for its first match, not the text the
            // user typed.
            fetchForecast(generation, {place.latitude, place.longitude, place.name});
        });
}

void WeatherService::resolveLocation(quint64 generation)
{
    get(WeatherWebFormats::ipGeoUrl(m_endpoints), generation, [this, generation](std::optional<QByteArray> body) {
        const auto first = body ? WeatherWebFormats::decodeIPGeo(*body) : std::nullopt;
        // Tests that the coordinates are present, not that they are non-zero, so a place on the
        // equator passes. A missing city name is no obstacle and becomes an empty string.
        if (first && first->latitude && first->longitude) {
            fetchForecast(generation, {*first->latitude, *first->longitude, first->city.value_or(QString())});
            return;
        }
        get(WeatherWebFormats::ipWhoisUrl(m_endpoints), generation, [this, generation](std::optional<QByteArray> body) {
            const auto second = body ? WeatherWebFormats::decodeIPWhois(*body) : std::nullopt;
            // An answer marked unsuccessful is refused even if it carries coordinates.
            if (!second || !second->latitude || !second->longitude || second->success == false) {
                failCycle(generation, Problem::locationUnknown);
                return;
            }
            fetchForecast(generation, {*second->latitude, *second->longitude, second->city.value_or(QString())});
        });
    });
}

// The city is copied into the callback, since the location passed in is gone by the time the
// answer arrives.
void WeatherService::fetchForecast(quint64 generation, const Location &location)
{
    get(WeatherWebFormats::forecastUrl(m_endpoints, location.lat, location.lon), generation,
        [this, generation, city = location.city](std::optional<QByteArray> body) {
            const auto forecast = body ? WeatherWebFormats::decodeForecast(*body) : std::nullopt;
            if (!forecast) {
                failCycle(generation, Problem::serviceUnavailable);
                return;
            }
            endCycle(generation);
            setProblem(Problem::none);
            m_snapshot = map(city, *forecast, m_clock.now());
            m_preferences.set(m_cacheKey, m_snapshot->toJson());
            // Sent last, so a slot finds the new snapshot both in memory and in the preferences.
            Q_EMIT snapshotChanged();
        });
}

WeatherSnapshot WeatherService::map(const QString &city, const WeatherWebFormats::Forecast &forecast,
                                    const QDateTime &now)
{
    const auto &current = forecast.current;
    const auto &daily = forecast.daily;
    WeatherSnapshot s;
    s.city = city;
    s.condition = WeatherCodeMapper::condition(current.weatherCode);
    s.symbolName = WeatherCodeMapper::symbol(current.weatherCode);
    s.temperature = rounded(current.temperature2m);
    s.feelsLike = rounded(current.apparentTemperature);
    s.windKmh = rounded(current.windSpeed10m);
    s.humidity = current.relativeHumidity2m;
    // The first daily entry is taken as today. Without one, the current temperature serves as both
    // low and high.
    s.todayLow = daily.temperature2mMin.isEmpty() ? s.temperature : rounded(daily.temperature2mMin.first());
    s.todayHigh = daily.temperature2mMax.isEmpty() ? s.temperature : rounded(daily.temperature2mMax.first());
    // The second entry is tomorrow: 12, 9, 7 gives 9. A lone 12 gives 12, and an empty list gives
    // 0.
    const auto tomorrow = [](const QList<double> &values) {
        return values.isEmpty() ? 0 : rounded(values.at(values.size() >= 2 ? 1 : 0));
    };
    s.tomorrowLow = tomorrow(daily.temperature2mMin);
    s.tomorrowHigh = tomorrow(daily.temperature2mMax);
    // With fewer than two daily codes this falls back to the current weather, not to the first
    // daily code.
    s.tomorrowCondition =
        WeatherCodeMapper::condition(daily.weatherCode.size() >= 2 ? daily.weatherCode.at(1) : current.weatherCode);
    s.fetchedAt = now;
    // A missing wind direction leaves the snapshot's field at its default instead of writing a
    // made-up figure; the rain probability below is treated the same way.
    if (current.windDirection10m)
        s.windDirection = rounded(*current.windDirection10m);
    if (!daily.precipitationProbabilityMax.isEmpty())
        s.precipitationProbability = daily.precipitationProbabilityMax.first();
    s.nextHourPrecipitationProbability = WeatherWebFormats::comingHourPrecipitationProbability(forecast);
    return s;
}
