#include "Services/Music/MediaController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThreadPool>
#include <QTimer>

#include <csignal>
#include <mutex>

BridgePaths BridgePaths::locate()
{
    BridgePaths paths;
    const QString appDir = QCoreApplication::applicationDirPath();
    const QStringList folders{
        appDir,
        appDir + QStringLiteral("/../Vendor/quorvel-bridge"),
        appDir + QStringLiteral("/../libexec/corvane"),
    };
    for (const QString &folder : folders) {
        const QFileInfo helper(folder + QStringLiteral("/quorvel-bridge"));
        const QFileInfo script(folder + QStringLiteral("/run.pl"));
        if (helper.isFile() && helper.isExecutable() && script.isFile()) {
            paths.helper = helper.canonicalFilePath();
            paths.script = script.canonicalFilePath();
            break;
        }
    }
    return paths;
}

class MediaController::Worker : public QObject {
public:
    Worker(MediaController *owner) : m_owner(owner) { m_commands.setMaxThreadCount(1); }
    ~Worker() override
    {
        // The listener and any single request still running end with the controller.
        for (QProcess *process : findChildren<QProcess *>()) {
            process->disconnect();
            process->kill();
            process->waitForFinished(1000);
        }
        m_commands.waitForDone();
    }

    void startListening()
    {
        if (m_listener)
            return;
        m_eventCount = 0;
        startListener();
    }

    void startListener()
    {
        const BridgePaths &paths = m_owner->m_paths;
        if (!paths.isComplete()) {
            reportExit(false);
            return;
        }
        auto *process = new QProcess(this);
        m_listener = process;
        m_buffer.clear();
        m_searchStart = 0;
        m_discarding = false;
        process->setProgram(paths.interpreter);
        process->setArguments({paths.script, paths.helper, QStringLiteral("loop")});
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
            if (process == m_listener)
                readListener();
        });
        // finished and FailedToStart both end a listener; each process reports once.
        auto ended = [this, process] {
            if (process->property("ended").toBool())
                return;
            process->setProperty("ended", true);
            process->deleteLater();
            // An old listener that ends late must not clear its successor's state.
            if (process != m_listener)
                return;
            m_listener = nullptr;
            reportExit(m_eventCount > 0);
        };
        QObject::connect(process, &QProcess::finished, this, ended);
        QObject::connect(process, &QProcess::errorOccurred, this, [ended](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                ended();
        });
        process->start();
    }

    void reportExit(bool hadRecords)
    {
        m_owner->deliver([owner = m_owner, hadRecords] {
            if (owner->onListenerTerminated)
                owner->onListenerTerminated(hadRecords);
        });
    }

    void stopListening()
    {
        if (!m_listener)
            return;
        QProcess *process = m_listener;
        process->terminate();
        // The exit still reports, so the owner hears that the listener is gone.
        if (!process->waitForFinished(1000))
            process->kill();
    }

    void restartListener()
    {
        QProcess *old = m_listener;
        m_listener = nullptr;
        m_eventCount = 0;
        m_buffer.clear();
        m_searchStart = 0;
        if (old) {
            old->disconnect(this);
            old->kill();
            old->waitForFinished(1000);
            old->deleteLater();
        }
        QTimer::singleShot(200, this, [this] {
            if (!m_listener)
                startListener();
        });
    }

    void readListener()
    {
        m_buffer.append(m_listener->readAllStandardOutput());
        for (;;) {
            const qsizetype newline = m_buffer.indexOf('\n', m_searchStart);
            if (newline < 0) {
                if (m_buffer.size() > maxLineBytes) {
                    // Drop the oversized line up to its end, wherever that arrives.
                    m_buffer.clear();
                    m_discarding = true;
                }
                m_searchStart = m_buffer.size();
                return;
            }
            QByteArray line = m_buffer.left(newline);
            m_buffer.remove(0, newline + 1);
            m_searchStart = 0;
            if (m_discarding) {
                m_discarding = false;
                continue;
            }
            handleLine(line);
            if (!m_listener)
                return; // replaced while handling
        }
    }

    void handleLine(const QByteArray &line)
    {
        if (line == "NIL") {
            m_owner->deliver([owner = m_owner] {
                if (owner->onTrackInfoReceived)
                    owner->onTrackInfoReceived(std::nullopt);
            });
            return;
        }
        if (line.isEmpty())
            return;
        ++m_eventCount;
        const auto decoded = TrackInfo::decode(line);
        if (!decoded) {
            m_owner->deliver([owner = m_owner, line] {
                if (owner->onDecodingError)
                    owner->onDecodingError(line);
            });
            return;
        }
        const TrackInfo record = preservingArtworkIfDowngrade(m_last, *decoded);
        m_last = record;
        m_owner->deliver([owner = m_owner, record] {
            if (owner->onTrackInfoReceived)
                owner->onTrackInfoReceived(record);
        });
        if (m_eventCount >= restartThreshold)
            restartListener();
    }

    void getTrackInfo(std::function<void(const std::optional<TrackInfo> &)> completion)
    {
        const BridgePaths &paths = m_owner->m_paths;
        auto *process = new QProcess(this);
        auto done = std::make_shared<bool>(false);
        auto buffer = std::make_shared<QByteArray>();
        auto finish = [this, process, done, completion](const std::optional<TrackInfo> &record) {
            if (*done)
                return;
            *done = true;
            m_owner->deliver([completion, record] { completion(record); });
            process->disconnect(this);
            if (process->state() == QProcess::NotRunning) {
                process->deleteLater();
                return;
            }
            // Reaped once it has gone; deleting it earlier would block on the kill.
            QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
            process->kill();
        };
        process->setProgram(paths.interpreter);
        process->setArguments({paths.script, paths.helper, QStringLiteral("get")});
        process->setStandardErrorFile(QProcess::nullDevice());
        QObject::connect(process, &QProcess::readyReadStandardOutput, this, [process, buffer, finish] {
            buffer->append(process->readAllStandardOutput());
            if (buffer->size() > maxLineBytes) {
                finish(std::nullopt);
                return;
            }
            qsizetype newline;
            while ((newline = buffer->indexOf('\n')) >= 0) {
                const QByteArray line = buffer->left(newline);
                buffer->remove(0, newline + 1);
                if (line.isEmpty())
                    continue;
                finish(line == "NIL" ? std::nullopt : TrackInfo::decode(line));
                return;
            }
        });
        QObject::connect(process, &QProcess::finished, this, [finish] { finish(std::nullopt); });
        QObject::connect(process, &QProcess::errorOccurred, this, [finish](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                finish(std::nullopt);
        });
        // A helper that hangs does not hold the request open.
        QTimer::singleShot(requestTimeoutMs, process, [finish] { finish(std::nullopt); });
        process->start();
    }

    void sendCommand(const QStringList &words)
    {
        if (m_listener && m_listener->state() == QProcess::Running) {
            const QByteArray line = words.join(QLatin1Char(' ')).toUtf8() + '\n';
            if (m_listener->write(line) == line.size())
                return;
        }
        MediaController *owner = m_owner;
        m_commands.start([owner, words] { owner->runHelperCommand(words); });
    }

private:
    MediaController *m_owner;
    QProcess *m_listener = nullptr;
    QByteArray m_buffer;
    qsizetype m_searchStart = 0;
    bool m_discarding = false;
    int m_eventCount = 0;
    std::optional<TrackInfo> m_last;
    QThreadPool m_commands; // one at a time, in order
};

MediaController::MediaController(BridgePaths paths, QObject *callbackContext)
    : m_paths(std::move(paths)), m_callbackContext(callbackContext), m_hasCallbackContext(callbackContext != nullptr)
{
    // A write to a listener that died must fail, not end the application.
    static std::once_flag ignorePipe;
    std::call_once(ignorePipe, [] { std::signal(SIGPIPE, SIG_IGN); });
    m_thread.setObjectName(QStringLiteral("quorvel-bridge"));
    m_worker = new Worker(this);
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

MediaController::~MediaController()
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void MediaController::deliver(std::function<void()> call)
{
    if (!m_hasCallbackContext) {
        call();
        return;
    }
    // Dropped when the controller or the context is gone by the time the call runs.
    if (m_callbackContext)
        QMetaObject::invokeMethod(
            m_callbackContext.data(),
            [self = QPointer<MediaController>(this), call = std::move(call)] {
                if (self)
                    call();
            },
            Qt::QueuedConnection);
}

void MediaController::startListening()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->startListening(); });
}

void MediaController::stopListening()
{
    QMetaObject::invokeMethod(m_worker, [worker = m_worker] { worker->stopListening(); });
}

void MediaController::getTrackInfo(std::function<void(const std::optional<TrackInfo> &)> completion)
{
    if (!m_paths.isComplete()) {
        completion(std::nullopt);
        return;
    }
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, completion = std::move(completion)]() mutable {
        worker->getTrackInfo(std::move(completion));
    });
}

void MediaController::sendCommand(const QStringList &words)
{
    if (words.isEmpty())
        return;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, words] { worker->sendCommand(words); });
}

QStringList MediaController::setTimeWords(double seconds)
{
    QString text = QString::number(seconds, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return {QStringLiteral("set_time"), text};
}

void MediaController::setTime(double seconds)
{
    sendCommand(setTimeWords(seconds));
}

bool MediaController::isSameTrack(const TrackInfo::Payload &a, const TrackInfo::Payload &b)
{
    if (a.title != b.title || a.artist != b.artist)
        return false;
    const QString albumA = a.album.value_or(QString());
    const QString albumB = b.album.value_or(QString());
    return albumA == albumB || albumA.isEmpty() || albumB.isEmpty();
}

TrackInfo MediaController::preservingArtworkIfDowngrade(const std::optional<TrackInfo> &last, const TrackInfo &next)
{
    if (!last || !isSameTrack(last->payload, next.payload))
        return next;
    const qsizetype oldLength = last->payload.artworkDataBase64.value_or(QString()).size();
    const qsizetype newLength = next.payload.artworkDataBase64.value_or(QString()).size();
    if (newLength >= oldLength)
        return next;
    TrackInfo result = next;
    result.payload.artworkDataBase64 = last->payload.artworkDataBase64;
    result.payload.artworkMimeType = last->payload.artworkMimeType;
    return result;
}

MediaController::RunResult MediaController::runHelperCommand(const QStringList &arguments) const
{
    RunResult result;
    if (!m_paths.isComplete()) {
        result.error = QStringLiteral("Helper not found.");
        return result;
    }
    QProcess process;
    process.setProgram(m_paths.interpreter);
    process.setArguments(QStringList{m_paths.script, m_paths.helper} + arguments);
    process.start();
    if (!process.waitForStarted(commandTimeoutMs)) {
        result.error = process.errorString();
        return result;
    }
    // QProcess drains both pipes while we wait, so a chatty helper cannot stall.
    if (!process.waitForFinished(commandTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        result.error = QStringLiteral("Helper timed out.");
        return result;
    }
    result.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    result.error = QString::fromUtf8(process.readAllStandardError()).trimmed();
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}
