#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Running statistics of completed focus runs. The two maps are keyed by day key
// and hold every day with a completed run (they are never pruned, whatever
// their names say); the engine re-derives todayCompleted and weekMinutes from them.
struct PomodoroStats {
    qint64 todayCompleted = 0;
    qint64 totalCompleted = 0;
    qint64 weekMinutes = 0;
    qint64 streakDays = 0;
    std::optional<QString> lastCompletionDayKey;
    QMap<QString, qint64> monthlyCompletions;
    QMap<QString, qint64> monthlyMinutes;

    bool operator==(const PomodoroStats &) const = default;

    static PomodoroStats empty() { return {}; }

    // a + b, held at the integer range's ends: the stored counts are read as they
    // are, so sums of them must not overflow.
    static qint64 saturatingAdd(qint64 a, qint64 b);

    // "yyyy-MM" of the instant's day in the system time zone.
    static QString monthPrefix(const QDateTime &instant);

    // Sums and counts over the entries whose day key begins with the prefix (an
    // empty prefix selects every entry); 0 when nothing is selected.
    [[nodiscard]] qint64 completions(const QString &monthPrefix) const;
    [[nodiscard]] qint64 minutes(const QString &monthPrefix) const;
    [[nodiscard]] qint64 activeDays(const QString &monthPrefix) const; // days with a count above 0
    [[nodiscard]] qint64 bestDayCompletions(const QString &monthPrefix) const;

    [[nodiscard]] QJsonObject toJson() const;
    // Every member but "lastCompletionDayKey" is required. A day entry whose value
    // is not an integer is dropped and named in droppedEntries, so one bad entry
    // does not cost the whole history.
    static std::optional<PomodoroStats> fromJson(const QJsonValue &value, QString *error = nullptr,
                                                 QStringList *droppedEntries = nullptr);
};
