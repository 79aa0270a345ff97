#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// The weather of one place as the island shows it: whole numbers and Chinese
// condition texts. Stored as one JSON object (fetchedAt in seconds since
// 2001-01-01 UTC); every key is required on reading except the two chances of
// precipitation and the wind's direction, which older stored snapshots do not have.
struct WeatherSnapshot {
    QString city;
    QString condition;
    QString symbolName;
    qint64 temperature = 0;
    qint64 feelsLike = 0;
    qint64 humidity = 0;
    qint64 windKmh = 0;
    qint64 todayLow = 0;
    qint64 todayHigh = 0;
    qint64 tomorrowLow = 0;
    qint64 tomorrowHigh = 0;
    QString tomorrowCondition;
    QDateTime fetchedAt;
    // Today's highest chance of precipitation, per cent, when the forecast gives one.
    std::optional<qint64> precipitationProbability;
    // Where the wind comes from, whole degrees (0 north, 90 east), when the forecast gives it.
    std::optional<qint64> windDirection;
    // The chance over the hour after fetchedAt, per cent, when the forecast gives one.
    std::optional<qint64> nextHourPrecipitationProbability;

    bool operator==(const WeatherSnapshot &) const = default;

    [[nodiscard]] QByteArray toJson() const;
    [[nodiscard]] static std::optional<WeatherSnapshot> fromJson(const QByteArray &json);
};
