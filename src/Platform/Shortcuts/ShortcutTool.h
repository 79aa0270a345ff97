#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// The outcome of one tool run: exit status (1 when the program could not be
// started), and both output streams decoded as UTF-8 (empty when they do not
// decode); of a script's streams only the first ShortcutTool::maxOutputBytes each.
struct ProcessResult {
    int status = 0;
    QString output;
    QString errorOutput;

    bool operator==(const ProcessResult &) const = default;
};

// The user's shortcuts are the scripts in one folder. This tool lists and runs
// them the way a command-line tool would, answering with a ProcessResult:
//   list      -> status 0, one name per line, sorted by name (a missing folder
//                is created, 0700, and lists nothing); status 1 when the folder
//                cannot be made or read
//   run NAME  -> runs <folder>/NAME without a shell and with no arguments;
//                status = its exit status
// Only a regular file (not a link) that is executable, owned by the user and not
// writable by group or others counts as a shortcut: anyone else able to put or
// change a file there could otherwise make us run their code.
class ShortcutTool {
public:
    static constexpr std::chrono::milliseconds defaultTimeout{60'000};
    // Exit status reported for a script stopped at the time-out (as timeout(1) does).
    static constexpr int timedOutStatus = 124;
    // What is kept of each of a script's output streams: far more than the error
    // detail shows. The rest is read as it comes and dropped.
    static constexpr qsizetype maxOutputBytes = 64 * 1024;

    explicit ShortcutTool(QString folder = defaultFolder(), std::chrono::milliseconds timeout = defaultTimeout);

    // $XDG_DATA_HOME/corvane/shortcuts.
    [[nodiscard]] static QString defaultFolder();
    [[nodiscard]] const QString &folder() const { return m_folder; }
    // Makes the folder (0700) when it is missing; false when that failed.
    bool ensureFolder() const;

    // Dispatches "list" and "run NAME"; anything else is a usage error (status 64).
    [[nodiscard]] ProcessResult invoke(const QStringList &arguments) const;
    [[nodiscard]] ProcessResult list() const;
    [[nodiscard]] ProcessResult run(const QString &name) const;
    // "run NAME" without blocking a thread: the script runs as an asynchronous
    // process watched by the calling thread's event loop (the GUI thread), is
    // stopped at the time-out, and `done` gets the same result as run(), always
    // later, never from inside this call. The run does not depend on this object.
    void start(const QString &name, std::function<void(ProcessResult)> done) const;

    // Why `path` may not be run as a shortcut; empty when it may.
    [[nodiscard]] static QString refusalReason(const QString &path);
    // True for a name that denotes a direct entry of a folder.
    [[nodiscard]] static bool isPlainEntryName(const QString &name);

private:
    QString m_folder;
    std::chrono::milliseconds m_timeout;
};
