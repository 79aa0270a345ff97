#pragma once

#include "Platform/Rendering/SceneGraphChoice.h"

#include <QByteArray>
#include <QDateTime>
#include <QPointer>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The OpenGL renderer string of the last probe, kept in the cache folder, so a
// start need not wait for Mesa to come up in the probe's child (a good part of
// the time to the first frame). The answer is kept under a key of everything
// that could change it: the display and its server's socket, the environment
// variables that steer libglvnd and Mesa, and the identity (inode, size,
// modification time) of the driver libraries, their folders and the GPU device
// nodes. A key that differs is a miss.
class RendererProbeCache {
public:
    // $XDG_CACHE_HOME/corvane/opengl-renderer
    static QString standardFile();
    // The driver files and folders of this system whose identity is in the key.
    static QStringList standardDriverPaths();
    // The key for `display` (DISPLAY when empty) with the identity of each of
    // `driverPaths` (a folder's entries count too); readable text.
    static QByteArray key(const QByteArray &display, const QStringList &driverPaths);

    explicit RendererProbeCache(QString file) : m_file(std::move(file)) {}
    [[nodiscard]] QString file() const { return m_file; }
    struct Entry {
        QString renderer;
        // When the probe gave it; nullopt when the file does not say.
        std::optional<QDateTime> checked;
    };
    // What is kept under `key`, read in one go; nullopt when nothing is, or
    // under another key.
    [[nodiscard]] std::optional<Entry> entry(const QByteArray &key) const;
    // The renderer kept under `key`; nullopt when none is, or under another key.
    [[nodiscard]] std::optional<QString> lookup(const QByteArray &key) const;
    // When the probe last gave the answer kept under `key`; nullopt when no
    // answer is kept under it or the file does not say.
    [[nodiscard]] std::optional<QDateTime> checkedAt(const QByteArray &key) const;
    // Keeps `renderer` under `key`, probed at `checked` (replacing the file
    // atomically); false when the file could not be written.
    bool store(const QByteArray &key, const QString &renderer,
               const QDateTime &checked = QDateTime::currentDateTimeUtc()) const;

private:
    QString m_file;
};

// The renderer choice at start: the cached answer when its key still matches,
// else the probe's. On a miss the probe is forked at once, before the process
// has threads, and the start waits for it. When the cached answer was taken and
// was last checked a day ago or more, the probe runs later in a process of its
// own, at the lowest CPU priority, to refresh the cache for the next start (a
// fork at start would make every page the start then writes a copy-on-write
// fault; the probe's process takes tens of MB while Mesa comes up).
class StartupRendererProbe {
public:
    StartupRendererProbe() = default;
    static StartupRendererProbe begin(RendererProbeCache cache, const QStringList &driverPaths,
                                      const QByteArray &display = {});
    StartupRendererProbe(StartupRendererProbe &&) noexcept;
    StartupRendererProbe &operator=(StartupRendererProbe &&) noexcept;
    ~StartupRendererProbe();

    [[nodiscard]] bool started() const { return m_cached.has_value() || m_probe.started(); }
    [[nodiscard]] bool answeredFromCache() const { return m_cached.has_value(); }
    // The renderer string: the cached one at once, else the probe's (waiting
    // up to timeoutMs; an answer is stored for the next start). Empty when
    // OpenGL is not usable or the probe did not answer in time.
    QString renderer(int timeoutMs);
    static constexpr qint64 refreshAfterSeconds = 24 * 60 * 60;
    // After renderer() took a cached answer last checked refreshAfterSeconds ago
    // or more: starts the probe in a process of `program` (see
    // OpenGLRendererProbe::spawn); its answer is read on the event loop as it
    // comes and stored with the time of the check; `done` gets it, and whether
    // it differs from the cached one. Needs the application object; the choice
    // of this run stays as it was made. Do not move the object after this.
    void refreshInBackground(const QString &program,
                             std::function<void(const QString &renderer, bool changed)> done = {});

private:
    RendererProbeCache m_cache{QString()};
    QByteArray m_key;
    QByteArray m_display;
    std::optional<QString> m_cached;
    std::optional<QDateTime> m_checkedAt;
    OpenGLRendererProbe m_probe;
    // The application's child, so it goes before the event loop does.
    QPointer<QSocketNotifier> m_notifier;
};
