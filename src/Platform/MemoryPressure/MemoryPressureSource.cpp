/*
 * Samples memory pressure on a pool thread and reports rises to a handler. start() arms the kernel
 * trigger or, failing that, runs the timer; both lead to poll(), which queues a sample unless one
 * is pending. The sample stores the new level and calls the handler if it rose. The shared State
 * is all that a sample touches: its level and busy flag are atomic, and its handler is guarded by
 * a mutex. The timer and the notifier belong to the object's own thread, so start() and stop()
 * must be called there.
 */
#include "Platform/MemoryPressure/MemoryPressureSource.h"

#include "Foundation/Runtime/BackgroundWork.h"

#include <QFile>
#include <QMutex>

#include <atomic>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

// Shared with the sample in flight, so the source can go away while one runs.
struct MemoryPressureSource::State {
    // Set in the constructor before a sample can run and only read afterwards, so it needs no
    // lock.
    QString procRoot;
    std::atomic_bool busy{false};
    std::atomic<int> level{int(MemoryPressureLevel::normal)};
    QMutex handlerLock;
    Handler handler;

    std::optional<MemoryPressureLevel> read() const
    {
        QFile psi(procRoot + QStringLiteral("/pressure/memory"));
        if (psi.open(QIODevice::ReadOnly)) {
            // A file that opens but holds no usable figure falls through to meminfo as well.
            if (auto level = levelFromPressureStall(psi.read(4096)))
                return level;
        }
        QFile meminfo(procRoot + QStringLiteral("/meminfo"));
        if (meminfo.open(QIODevice::ReadOnly))
            return levelFromMeminfo(meminfo.read(16384));
        return std::nullopt;
    }

    void sample()
    {
        const std::optional<MemoryPressureLevel> now = read();
        busy = false;
        if (!now)
            return;
        // The level is stored on a fall too, so that the next rise is reported again. Normal to
        // warning calls the handler, warning to warning or critical to warning does not, and a
        // later warning to critical does.
        const int previous = level.exchange(int(*now));
        if (int(*now) <= previous || *now == MemoryPressureLevel::normal)
            return;
        // The lock is held during the call, so setHandler() waits for a running handler to return.
        // The handler itself must not call setHandler(), as that would deadlock.
        QMutexLocker lock(&handlerLock);
        if (handler)
            handler(*now);
    }
};

namespace {

// The value after `key=` in a line of key=value fields.
std::optional<double> field(const QByteArray &line, const QByteArray &key)
{
    for (const QByteArray &part : line.split(' ')) {
        if (part.startsWith(key + '=')) {
            bool ok = false;
            const double value = part.mid(key.size() + 1).toDouble(&ok);
            if (ok)
                return value;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<MemoryPressureLevel> MemoryPressureSource::levelFromPressureStall(const QByteArray &text)
{
    std::optional<double> some, full;
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith("some "))
            some = field(line, "avg10");
        else if (line.startsWith("full "))
            full = field(line, "avg10");
    }
    // The "some" line is required, the "full" line is not. With some avg10=12.50 and full
    // avg10=3.00 the result is warning; with full avg10=10.00 it is critical whatever "some" says.
    if (!some)
        return std::nullopt;
    if (full && *full >= criticalFullStallPercent)
        return MemoryPressureLevel::critical;
    if (*some >= warningSomeStallPercent)
        return MemoryPressureLevel::warning;
    return MemoryPressureLevel::normal;
}

std::optional<MemoryPressureLevel> MemoryPressureSource::levelFromMeminfo(const QByteArray &text)
{
    std::optional<double> total, available;
    for (const QByteArray &line : text.split('\n')) {
        // Collapsing the padding turns "MemTotal:    16000000 kB" into three parts, with the
        // number second.
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        bool ok = false;
        const double kb = parts[1].toDouble(&ok);
        if (!ok)
            continue;
        if (parts[0] == "MemTotal:")
            total = kb;
        else if (parts[0] == "MemAvailable:")
            available = kb;
    }
    if (!total || !available || *total <= 0)
        return std::nullopt;
    // With 16000000 kB in total and 1200000 kB available this is 7.5, a warning. The limits are
    // exclusive: exactly 5 is still a warning and exactly 10 is normal.
    const double percent = *available / *total * 100.0;
    if (percent < criticalAvailablePercent)
        return MemoryPressureLevel::critical;
    if (percent < warningAvailablePercent)
        return MemoryPressureLevel::warning;
    return MemoryPressureLevel::normal;
}

MemoryPressureSource::MemoryPressureSource(QString procRoot, int intervalMs, QObject *parent)
    : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->procRoot = std::move(procRoot);
    m_timer.setInterval(intervalMs);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &MemoryPressureSource::tick);
}

MemoryPressureSource::~MemoryPressureSource()
{
    setHandler({}); // a sample still running must not call into a gone owner
    stop();
}

void MemoryPressureSource::setHandler(Handler handler)
{
    QMutexLocker lock(&m_state->handlerLock);
    m_state->handler = std::move(handler);
}

void MemoryPressureSource::start()
{
    // A second start() keeps the trigger it has. The poll below gives a first level without
    // waiting for either source.
    if (!m_trigger && !armTrigger())
        m_timer.start();
    poll();
}

void MemoryPressureSource::stop()
{
    m_timer.stop();
    // The notifier goes before its descriptor is closed, so it never watches a closed or reused
    // number.
    m_trigger.reset();
    if (m_triggerFd >= 0)
        ::close(m_triggerFd);
    m_triggerFd = -1;
}

bool MemoryPressureSource::armTrigger()
{
    // Only the kernel's own file takes a trigger (a copied tree is read by the timer).
    const QByteArray path = QFile::encodeName(m_state->procRoot + QStringLiteral("/pressure/memory"));
    // Opened for writing because the trigger is registered by writing to this file; it lasts as
    // long as the descriptor stays open.
    const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct statfs fs {};
    // Some task stalled for 150 ms within 2 s (unprivileged triggers need whole seconds
    // of 2); the level itself is still read from the averages.
    static constexpr char kTrigger[] = "some 150000 2000000";
    // The file system check comes before the write, so an ordinary file under another root is
    // never overwritten. The length written includes the terminating null.
    if (::fstatfs(fd, &fs) != 0 || fs.f_type != PROC_SUPER_MAGIC ||
        ::write(fd, kTrigger, sizeof kTrigger) != ssize_t(sizeof kTrigger)) {
        ::close(fd);
        return false;
    }
    m_triggerFd = fd;
    // The kernel signals a pressure event as priority data (POLLPRI), which Qt delivers as an
    // exception, not as a read.
    m_trigger = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Exception);
    connect(m_trigger.get(), &QSocketNotifier::activated, this, [this] {
        // Followed every interval until the pressure is normal again.
        m_timer.start();
        poll();
    });
    return true;
}

void MemoryPressureSource::tick()
{
    if (m_trigger && level() == MemoryPressureLevel::normal && !m_state->busy) {
        m_timer.stop();
        return;
    }
    poll();
}

void MemoryPressureSource::poll()
{
    // Test and set in one step, so two callers cannot both queue a sample.
    if (m_state->busy.exchange(true))
        return;
    // The task holds its own reference to the state, and priority -1 puts it behind work queued at
    // the default 0.
    BackgroundWork::pool().start([state = m_state] { state->sample(); }, -1);
}

MemoryPressureLevel MemoryPressureSource::level() const
{
    return MemoryPressureLevel(m_state->level.load());
}
