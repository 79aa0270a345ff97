#pragma once

#include <QDeadlineTimer>
#include <QUrl>

#include <atomic>
#include <memory>

// Where the lyric services live. Every base URL can be pointed elsewhere (tests
// use a loopback server).
struct LyricsEndpoints {
    QUrl lrclib = QUrl(QStringLiteral("https://lrclib.net"));
    QUrl netEaseApi = QUrl(QStringLiteral("https://music.163.com"));
    QUrl netEaseWeb = QUrl(QStringLiteral("https://music.163.com"));
    QUrl qqMusicApi = QUrl(QStringLiteral("https://c.y.qq.com"));
    QUrl qqMusicWeb = QUrl(QStringLiteral("https://y.qq.com"));

    // The hosts above, each service's at the one server that CORVANE_LRCLIB_URL,
    // CORVANE_NETEASE_URL or CORVANE_QQMUSIC_URL in the environment names
    // (https, or http on this machine: how the process tests serve lyrics).
    [[nodiscard]] static LyricsEndpoints standard();
};

// Set when a newer lookup makes this one pointless; read from the lookup's thread.
using LyricsCancelFlag = std::shared_ptr<std::atomic_bool>;

// What one lookup may use: the endpoints, its cancellation flag and deadline, and
// the limits of each request.
struct LyricsLookupContext {
    LyricsEndpoints endpoints;
    LyricsCancelFlag cancelled = std::make_shared<std::atomic_bool>(false);
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever); // the whole lookup
    int providerBudgetMs = -1;         // longest time one source may take; -1 for no limit of its own
    int requestWaitMs = 9000;          // longest wait for one answer
    int transferTimeoutMs = 8000;      // no data for this long ends the transfer
    qint64 maxResponseBytes = 4 << 20; // lyric answers are a few kilobytes; anything huge is refused

    [[nodiscard]] bool shouldStop() const { return cancelled->load() || deadline.hasExpired(); }
};
