#pragma once

#include "Models/NowPlayingInfo.h"
#include "Services/Music/MediaController.h"

#include <QDateTime>
#include <QMutex>
#include <QObject>

#include <functional>
#include <optional>

// The application's side of the now-playing helper: keeps the latest record of
// the listener (mapped to NowPlayingInfo) for the poll to read, forwards the
// transport commands, and restarts the listener after every exit with a
// growing back-off. The helper writes a record only when something changes, and
// players do not signal the position moving on, so a playing record is read at
// the position it has reached by the time it is read.
class QuorvelBridgeClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        BridgePaths paths = BridgePaths::locate();
        int minBackoffMs = 1000;
        int maxBackoffMs = 30000;
        // Wall-clock time, against which a playing record's position moves on.
        std::function<QDateTime()> clock = [] { return QDateTime::currentDateTimeUtc(); };
    };

    static QuorvelBridgeClient &shared();
    explicit QuorvelBridgeClient(Options options, QObject *parent = nullptr);

    // Starts the listener once; safe from any thread.
    void startIfNeeded();
    [[nodiscard]] std::optional<NowPlayingInfo> cachedNowPlaying() const;
    // The latest record; while the listener has not answered yet, one "get" run
    // waited for at most `timeoutSeconds`. Blocks: never on the GUI thread.
    std::optional<NowPlayingInfo> fetchNowPlaying(double timeoutSeconds);

    void playPause();
    void nextTrack();
    void previousTrack();
    void setTime(double seconds);

    MediaController &controller() { return m_controller; }
    [[nodiscard]] int currentBackoffMs() const;

    static std::optional<NowPlayingInfo> map(const TrackInfo &info, const QDateTime &now);
    // Seconds of track a playing record advances per second: the reported rate, else 1.
    static double advanceRate(const TrackInfo::Payload &payload);
    // A record mapped at `mappedAt`, read at `now`: a playing one has moved on by the
    // time between at `rate`, within the track; a paused one stands still.
    static NowPlayingInfo projected(NowPlayingInfo record, double rate, const QDateTime &mappedAt,
                                    const QDateTime &now);
    // 1 s, 2 s, 4 s, ... up to the cap.
    static int nextBackoffMs(int currentMs, int minMs, int maxMs);

Q_SIGNALS:
    // The listener delivered a record or "NIL" (emitted on the controller's thread).
    void listenerRecordArrived();

private:
    void ingest(const std::optional<TrackInfo> &info, bool fromListener);
    void listenerEnded(bool hadRecords);

    Options m_options;
    MediaController m_controller;
    mutable QMutex m_lock; // guards everything below
    std::optional<NowPlayingInfo> m_latest;
    QDateTime m_latestMappedAt; // the instant m_latest's position belongs to
    double m_latestRate = 1;
    bool m_started = false;
    bool m_listenerAnswered = false;
    int m_backoffMs;
};
