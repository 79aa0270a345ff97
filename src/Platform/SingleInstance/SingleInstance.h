#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// Keeps Corvane to one process per user session. The first process holds a lock
// on a file (flock: the kernel drops it when the process ends, however it ends)
// and listens on a local socket in the runtime folder; a later start asks it
// to show its main window and then ends. So a user who hid both the tray icon and
// the island can always get back in by starting Corvane again.
class SingleInstance : public QObject {
    Q_OBJECT
public:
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
    bool askRunningInstance() const;

    QString m_socketPath;
    QString m_lockPath;
    int m_lockFd = -1;
    std::unique_ptr<QLocalServer> m_server;
};
