#pragma once

#include "Services/Music/TrackInfo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

// Where the helper lives: the interpreter runs the driver script, which starts
// the helper executable with the mode and its arguments.
struct BridgePaths {
    QString interpreter = QStringLiteral("/usr/bin/perl");
    QString script;
    QString helper;

    [[nodiscard]] bool isComplete() const { return !script.isEmpty() && !helper.isEmpty(); }
    // Next to the application, in the build tree, or in libexec.
    static BridgePaths locate();
};

// Runs the now-playing helper: one long-running listener in "loop" mode whose
// lines become callbacks, short "get" runs for single requests, and command
// words written to the listener or run one-shot. All process work happens on
// the controller's own thread; callbacks arrive on the thread of `callbackContext`,
// or, without one, directly on the controller's thread.
class MediaController : public QObject {
    Q_OBJECT
public:
    // Listener lines longer than this (a huge artwork, or garbage) are dropped.
    static constexpr qsizetype maxLineBytes = 8 * 1024 * 1024;
    static constexpr int restartThreshold = 100;
    static constexpr int requestTimeoutMs = 3000;
    // A command runs on its own queue, so a slow start-up delays only later commands.
    static constexpr int commandTimeoutMs = 10000;

    explicit MediaController(BridgePaths paths, QObject *callbackContext);
    ~MediaController() override;

    // A record, or none for "NIL".
    std::function<void(const std::optional<TrackInfo> &)> onTrackInfoReceived;
    // The listener ended or could not start; `hadRecords` says whether it delivered any.
    std::function<void(bool hadRecords)> onListenerTerminated;
    std::function<void(const QByteArray &line)> onDecodingError;

    void startListening();
    void stopListening();
    // The completion runs once, on the callback thread; at once (on the calling
    // thread) when the helper is missing.
    void getTrackInfo(std::function<void(const std::optional<TrackInfo> &)> completion);

    void sendCommand(const QStringList &words);
    void togglePlayPause() { sendCommand({QStringLiteral("toggle_play_pause")}); }
    void play() { sendCommand({QStringLiteral("play")}); }
    void pause() { sendCommand({QStringLiteral("pause")}); }
    void nextTrack() { sendCommand({QStringLiteral("next_track")}); }
    void previousTrack() { sendCommand({QStringLiteral("previous_track")}); }
    void stop() { sendCommand({QStringLiteral("stop")}); }
    void toggleShuffle() { sendCommand({QStringLiteral("toggle_shuffle")}); }
    void toggleRepeat() { sendCommand({QStringLiteral("toggle_repeat")}); }
    void goBackFifteenSeconds() { sendCommand({QStringLiteral("go_back_fifteen_seconds")}); }
    void skipFifteenSeconds() { sendCommand({QStringLiteral("skip_fifteen_seconds")}); }
    void setShuffleMode(TrackInfo::ShuffleMode mode)
    {
        sendCommand({QStringLiteral("set_shuffle_mode"), QString::number(int(mode))});
    }
    void setRepeatMode(TrackInfo::RepeatMode mode)
    {
        sendCommand({QStringLiteral("set_repeat_mode"), QString::number(int(mode))});
    }
    void setTime(double seconds);
    // "set_time" and its argument: the shortest text that reads back to the same
    // double, with ".0" for whole seconds.
    static QStringList setTimeWords(double seconds);

    [[nodiscard]] const BridgePaths &paths() const { return m_paths; }

    // Keeps the picture already shown when a record of the same track comes with less artwork.
    static TrackInfo preservingArtworkIfDowngrade(const std::optional<TrackInfo> &last, const TrackInfo &next);
    static bool isSameTrack(const TrackInfo::Payload &a, const TrackInfo::Payload &b);

    // Runs the helper once with these words and waits for it (at most commandTimeoutMs).
    // Blocks: never call on the GUI thread.
    struct RunResult {
        std::optional<QString> output;
        std::optional<QString> error;
        int status = -1;
    };
    RunResult runHelperCommand(const QStringList &arguments) const;

private:
    class Worker;
    void deliver(std::function<void()> call);

    BridgePaths m_paths;
    QPointer<QObject> m_callbackContext;
    bool m_hasCallbackContext;
    QThread m_thread;
    Worker *m_worker = nullptr;
};
