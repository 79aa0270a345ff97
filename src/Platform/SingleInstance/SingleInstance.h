#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <memory>

class QLocalSocket;
class QSocketNotifier;

// Keeps Corvane to one process per user session. The first process holds a lock
// on a file (flock: the kernel drops it when the process ends, however it ends)
// and listens on a local socket in the runtime folder; a later start asks it
// to show its main window and then ends. So a user who hid both the tray icon and
// the island can always get back in by starting Corvane again.
//
// The socket must outlive whatever its peers do: a peer that has not sent its
// request line within peerTimeoutMs is dropped; at most maxPeers are served at
// once (later ones wait in the kernel's queue, holding none of our descriptors);
// and when the process runs out of descriptors the listener pauses for
// retryAfterErrorMs and goes on, keeping its socket file. Any other error of the
// listening socket makes it listen anew.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr int peerTimeoutMs = 1000;
    static constexpr int maxPeers = 8;
    static constexpr int retryAfterErrorMs = 1000;

    // `runtimeDir` empty: $XDG_RUNTIME_DIR (a folder only the user can enter).
    explicit SingleInstance(const QString &runtimeDir = {}, QObject *parent = nullptr);
    ~SingleInstance() override;

    // True: this process is the one instance and now listens. False: another one
    // runs and has been asked to show its main window (or could not be reached).
    bool claim();

    [[nodiscard]] QString socketPath() const { return m_socketPath; }

Q_SIGNALS:
    // Another start of Corvane asked for the main window.
    void showRequested();

private:
    bool takeLock();
    bool listen();
    void stopListening();
    void acceptPeers();
    void adopt(int fd);
    void peerGone(QLocalSocket *peer);
    bool askRunningInstance() const;

    QString m_socketPath;
    QString m_lockPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
    bool m_claimed = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_retry;
    QSet<QLocalSocket *> m_peers; // served now, each until its line or its time is up
};
