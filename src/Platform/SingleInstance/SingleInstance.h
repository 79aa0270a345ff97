#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;

// Keeps Corvane to one process per user session. The first process holds a lock
// on a file (flock: the kernel drops it when the process ends, however it ends)
// and listens on a local socket in the runtime folder; a later start asks it
// to show its main window and then ends. So a user who hid both the tray icon and
// the island can always get back in by starting Corvane again.
//
// The socket must outlive whatever its peers do. A later start sends its request
// line as it connects, and is answered as soon as it is taken from the kernel's
// queue: at most maxPeers that have not sent their line yet are held at once,
// and when more wait, the one silent longest is dropped to make room, so silent
// peers cost nobody else their turn; a peer still silent after peerTimeoutMs is
// dropped anyway. When the process runs out of descriptors the listener pauses
// for retryAfterErrorMs and goes on, keeping its socket file. Any other error of
// the listening socket makes it listen anew, and so does the socket file's
// removal or replacement (seen through inotify), so later starts always find it.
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
    struct Peer;
    enum class Heard { nothingYet, showRequest, other };

    bool takeLock();
    bool listen();
    void stopListening();
    void acceptPeers();
    void adopt(int fd);
    // Reads what the peer sent. Unless it may still say something (true), it goes.
    bool hear(Peer *peer);
    void drop(Peer *peer);
    void watchSocketFile();
    void socketFileChanged();
    bool askRunningInstance() const;

    QString m_socketPath;
    QString m_lockPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
    bool m_claimed = false;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_retry;
    std::vector<std::unique_ptr<Peer>> m_peers; // not heard from yet, oldest first

    // The socket file as listen() made it, and the inotify watch on it.
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    int m_inotifyFd = -1;
    int m_socketWatch = -1;
    std::unique_ptr<QSocketNotifier> m_inotifyNotifier;
};
