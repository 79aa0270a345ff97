#pragma once

#include "Models/WeatherSnapshot.h"
#include "Services/Weather/WeatherWebFormats.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class ScheduledWork;
class PreferencesDomain;
class QNetworkAccessManager;
class QNetworkReply;

// The weather of one place: the typed city through geocoding, else the machine's
// place by IP address (two services in turn), then a three-day forecast, kept as
// a WeatherSnapshot in the preferences (so the last one shows at once after a
// restart). One fetch cycle runs at a time; a failure keeps the last snapshot.
// Setting the city during a cycle starts over for the new city: every step
// carries the cycle's generation and a step of an older cycle is dropped.
class WeatherService : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString manualCity READ manualCity NOTIFY manualCityChanged)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY snapshotChanged)
    Q_PROPERTY(Problem problem READ problem NOTIFY problemChanged)

public:
    // Why the last cycle ended without a new snapshot; none after one that
    // published, and before the first cycle has ended.
    enum class Problem {
        none,
        offline,           // a request did not reach its server (no network, no DNS, time-out)
        placeNotFound,     // the geocoder does not know the typed city
        locationUnknown,   // neither IP service gave a place
        serviceUnavailable // an answer came but could not be read
    };
    Q_ENUM(Problem)

    // The answers are a few kilobytes; a larger one is not one of them and is
    // dropped (logged) while it arrives, before it is read or decoded.
    static constexpr qint64 kMaxAnswerBytes = 1 << 20;

    struct Options {
        QString prefix = QStringLiteral("tulnar.weather.");
        bool autoStart = true;
        int refreshMinutes = 30;
        // Each request fails after 8 s without data, and after this long in all;
        // a cycle gives up after this long in all too, as offline, however many
        // requests it has made by then.
        int requestDeadlineMs = 30000;
        WeatherWebFormats::Endpoints endpoints;
    };

    WeatherService(PreferencesDomain &preferences, Clock &clock, QNetworkAccessManager &network, Options options,
                   QObject *parent = nullptr);
    ~WeatherService() override;

    [[nodiscard]] const std::optional<WeatherSnapshot> &snapshot() const { return m_snapshot; }
    [[nodiscard]] bool hasSnapshot() const { return m_snapshot.has_value(); }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString manualCity() const { return m_manualCity; }
    [[nodiscard]] Problem problem() const { return m_problem; }

    // Stores the trimmed city (empty: locate by IP) and fetches for it, starting
    // over when a cycle is running.
    Q_INVOKABLE void setCity(const QString &city);
    // Starts one cycle unless one is running.
    Q_INVOKABLE void refresh();
    // Fetches now and then every refresh interval (what autoStart does at once).
    void start();
    [[nodiscard]] bool isRunning() const { return m_timer.isActive(); }
    // The period of the automatic refresh (at least one minute); restarts the timer if it runs.
    void setRefreshMinutes(qint64 minutes);
    [[nodiscard]] int refreshIntervalMs() const { return m_timer.interval(); }
    [[nodiscard]] bool isRefreshTimerActive() const { return m_timer.isActive(); }

    [[nodiscard]] static WeatherSnapshot map(const QString &city, const WeatherWebFormats::Forecast &forecast,
                                             const QDateTime &now);

Q_SIGNALS:
    void snapshotChanged();
    void loadingChanged();
    void manualCityChanged();
    void problemChanged();

private:
    struct Location {
        double lat = 0;
        double lon = 0;
        QString city;
    };
    void startCycle();
    void geocode(quint64 generation);
    void resolveLocation(quint64 generation);
    void fetchForecast(quint64 generation, const Location &location);
    void endCycle(quint64 generation);
    // The cycle's time is up: its requests are dropped and it ends as offline.
    void giveUp(quint64 generation);
    // Ends the cycle without a snapshot: `problem`, unless the last request did
    // not reach its server, which says more.
    void failCycle(quint64 generation, Problem problem);
    void setProblem(Problem problem);
    // Sends one GET; `done` runs once with the body, or none on any failure, unless
    // the cycle has been replaced by then.
    void get(const QUrl &url, quint64 generation, std::function<void(std::optional<QByteArray>)> done);
    void setLoading(bool on);

    PreferencesDomain &m_preferences;
    Clock &m_clock;
    QNetworkAccessManager &m_network;
    WeatherWebFormats::Endpoints m_endpoints;
    QString m_cityKey;
    QString m_cacheKey;
    int m_requestDeadlineMs;
    std::optional<WeatherSnapshot> m_snapshot;
    bool m_loading = false;
    Problem m_problem = Problem::none;
    bool m_lastRequestUnreachable = false;
    QString m_manualCity;
    QTimer m_timer;
    quint64 m_generation = 0;
    QPointer<QNetworkReply> m_reply;
    std::shared_ptr<ScheduledWork> m_cycleDeadline;
};
