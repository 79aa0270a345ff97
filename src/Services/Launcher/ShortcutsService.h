#pragma once

#include "Foundation/Runtime/BackgroundWork.h"
#include "Models/ShortcutItem.h"
#include "Platform/Shortcuts/ShortcutTool.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <mutex>
#include <optional>

class Clock;

// Lists the user's shortcuts through the shortcuts tool, falling back to the
// Shortcuts folders under the home folder and a byte scan of their database
// files, and runs a shortcut by name. Failures come back as status texts, never
// as exceptions. The process keeps one listing cached for 90 s.
namespace ShortcutsService {

inline constexpr qint64 cacheLifetimeMs = 90'000;
inline constexpr auto runURLPrefix = "shortcuts://run-shortcut?name=";

struct LoadResult {
    QList<ShortcutItem> items;
    std::optional<QString> errorDescription = std::nullopt;
    // True only for an empty result: neither the tool nor the folders gave a name.
    bool usedFallback = false;

    bool operator==(const LoadResult &) const = default;
};

struct RunResult {
    bool ok = false;
    QString message;

    bool operator==(const RunResult &) const = default;
};

// What the service reads of the system. The process-wide one uses the real tool,
// home folder, clock and desktop; tests build their own.
struct Environment {
    std::function<ProcessResult(const QStringList &arguments)> runTool;
    QString homePath;
    const Clock *clock = nullptr;
    // Hands a URL to the desktop; false when nothing took it. Called on the
    // thread that runs the shortcut (the GUI thread for an asynchronous run).
    std::function<bool(const QUrl &)> openUrl;
    // Starts the tool without blocking and reports its result later on the
    // calling thread. Without it, runTool is called on a later event-loop turn.
    std::function<void(const QStringList &arguments, std::function<void(ProcessResult)> done)> startTool = {};
    // Whether a desktop application takes URLs of the scheme. It may block (GIO
    // reads the desktop's caches): an asynchronous run asks it on the pool.
    // Without it, every scheme counts as taken.
    std::function<bool(const QString &scheme)> hasUrlHandler = {};

    static Environment system();
};

// One listing cache over one environment. The process has one (shared()).
class Catalog {
public:
    explicit Catalog(Environment environment);

    // Blocks while the tool runs and the folders are read; safe from any thread.
    // Only reads and writes of the cache are serialised, so two loads started
    // together may both run the tool; the later store wins.
    [[nodiscard]] LoadResult loadShortcuts(bool force = false);
    // Loads on the thread pool and calls `completion` on the GUI thread. The
    // catalog must outlive the load (the shared one lives until exit).
    void loadShortcutsAsync(bool force = false, BackgroundWork::QoS qos = BackgroundWork::QoS::userInitiated,
                            std::function<void(LoadResult)> completion = {});
    // Blocks until the shortcut has ended: never call it on the GUI thread.
    [[nodiscard]] RunResult runShortcut(const QString &named) const;
    // The same outcome without holding a thread while the shortcut runs: the tool
    // runs as an asynchronous process with its deadline, a failed run's URL
    // handler is looked up on the pool, and `completion` is called later on the
    // calling (GUI) thread. Runs may overlap; each reports when it ends.
    void runShortcutAsync(const QString &named, std::function<void(RunResult)> completion) const;

    [[nodiscard]] LoadResult loadShortcutsUncached() const;
    [[nodiscard]] QList<ShortcutItem> scanFilesystem() const;

private:
    // What a run that failed falls back to: the URL that asks the desktop to run
    // the shortcut, when the name makes a valid one.
    [[nodiscard]] static std::optional<QUrl> runUrl(const QString &named);
    [[nodiscard]] bool hasUrlHandler(const QUrl &url) const;

    struct Cached {
        LoadResult result;
        qint64 atMs;
    };
    Environment m_environment;
    std::mutex m_cacheLock;
    std::optional<Cached> m_cached;
};

[[nodiscard]] Catalog &shared();

[[nodiscard]] LoadResult loadShortcuts(bool force = false);
void loadShortcutsAsync(bool force = false, BackgroundWork::QoS qos = BackgroundWork::QoS::userInitiated,
                        std::function<void(LoadResult)> completion = {});
[[nodiscard]] RunResult runShortcut(const QString &named);
void runShortcutAsync(const QString &named, std::function<void(RunResult)> completion);

// "执行失败(状态码: N)\n" and the run's error output, else its output, else a fixed detail.
[[nodiscard]] QString formatError(const ProcessResult &result);
// The tool's listing: one name per line, trimmed, blank lines dropped, order and
// duplicates kept.
[[nodiscard]] QStringList listedNames(const QString &output);
// Name-like printable byte runs of a Shortcuts database file, without parsing it.
[[nodiscard]] std::optional<QSet<QString>> peekSQLiteNames(const QString &dbPath);
// Ascending by Unicode scalar value (UTF-16 order differs above the surrogates).
[[nodiscard]] bool scalarLess(const QString &a, const QString &b);

} // namespace ShortcutsService
