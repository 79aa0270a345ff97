/*
 * Keeps readings of the machine current and announces the changed ones through Qt signals.
 * schedule books one delayed turn on the clock, tick takes it, update reads the requested figures,
 * and tick books the next; start, stop and setShownFigures rebook through the same schedule, so a
 * new turn replaces the one pending. Processor and network figures compare a reading with the one
 * kept from the sample before, so their first sample only sets a baseline. A probe that gives
 * nothing leaves its fields alone, except that a missing battery clears the percentage.
 */
#include "Services/Metrics/SystemMetrics.h"

#include "Foundation/Runtime/Clock.h"
#include "Platform/Process/ProcessFacts.h"

#include <QPointer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The fields named GB hold binary units: 8589934592 bytes read as 8.
constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
// Two network readings closer than this give no rate.
constexpr qint64 kMinNetIntervalMs = 200;

} // namespace

// heavySampleEvery is raised to at least 1 because refresh takes a remainder by it. The clock is
// held by reference and must outlive this object.
SystemMetrics::SystemMetrics(Clock &clock, SystemStatsReader reader, Options options, QObject *parent)
    : QObject(parent), m_clock(clock), m_reader(std::move(reader)), m_zone(std::move(options.zone)),
      m_heavySampleEvery(std::max(1, options.heavySampleEvery)), m_figures(options.figures), m_now(clock.now()),
      m_processorCount(SystemStatsReader::activeProcessorCount())
{
    // Fills the fields before anyone can read them and sets the processor and network baselines,
    // if those figures are shown, even when autoStart is off.
    refresh(true);
    if (options.autoStart)
        start();
}

SystemMetrics::~SystemMetrics()
{
    // The booked work calls tick on this object, so it is cancelled before the members go.
    if (m_pending)
        m_pending->cancel();
}

// Without a default case a compiler can warn about a kind that is not listed here; such a kind
// would fall through to the clock.
SystemMetrics::Figures SystemMetrics::figuresOf(CompactIconKind kind)
{
    switch (kind) {
    case CompactIconKind::network:
        return Figure::network;
    case CompactIconKind::battery:
        return Figure::battery;
    case CompactIconKind::cpu:
        return Figure::processor;
    case CompactIconKind::memory:
        return Figure::memory;
    case CompactIconKind::disk:
        return Figure::disk;
    case CompactIconKind::weather:
    case CompactIconKind::tempRange:
    case CompactIconKind::humidity:
    case CompactIconKind::windSpeed:
    case CompactIconKind::windDirection:
        return {};
    case CompactIconKind::lunar:
    case CompactIconKind::calendarWeek:
    case CompactIconKind::calendarDay:
    case CompactIconKind::weekday:
    case CompactIconKind::clock:
    case CompactIconKind::dayProgress:
    case CompactIconKind::weekProgress:
    case CompactIconKind::monthProgress:
    case CompactIconKind::quarterProgress:
    case CompactIconKind::yearProgress:
        break;
    }
    return Figure::clock;
}

// The field is written before the signal goes out, so a slot that reads the property sees the new
// value. An equal value emits nothing.
template <typename T> void SystemMetrics::assign(T &field, const T &value, void (SystemMetrics::*changed)())
{
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

void SystemMetrics::start(std::chrono::milliseconds interval)
{
    // Repeating the call with the same interval must not push the next sample back.
    if (m_started && interval == m_interval)
        return;
    m_interval = interval;
    m_started = true;
    // The first scheduled sample comes a whole period from now: with the defaults, 1000 ms times
    // 3, so after 3 s.
    m_nextSampleAtMs = m_clock.monotonicMs() + qint64(m_interval.count()) * m_heavySampleEvery;
    schedule();
}

void SystemMetrics::stop()
{
    m_started = false;
    // With m_started false this only cancels the pending turn.
    schedule();
}

bool SystemMetrics::isRunning() const
{
    return m_pending && m_pending->isPending();
}

void SystemMetrics::setShownFigures(Figures figures)
{
    // Only figures not shown before are read now: going from network and clock to network and
    // memory reads memory alone. The next sample of all shown figures then moves a full period
    // away.
    const Figures added = figures & ~m_figures;
    m_figures = figures;
    // What shows anew is read at once, not a sample interval later.
    const bool sample = bool(added & ~Figures(Figure::clock));
    if (added)
        update(sample, added);
    if (sample)
        m_nextSampleAtMs = m_clock.monotonicMs() + qint64(m_interval.count()) * m_heavySampleEvery;
    schedule();
}

// Works apart from the schedule: the due time of the next sample stays as it is. The count is
// shared with tick, but tick chooses its samples by time, not by count.
void SystemMetrics::refresh(bool forceHeavy)
{
    ++m_tickCount;
    update(forceHeavy || m_tickCount % m_heavySampleEvery == 0, m_figures);
}

// The next turn: the next sample of the shown figures, or the next minute when
// the clock is shown, whichever comes first; none while nothing is shown.
void SystemMetrics::schedule()
{
    if (m_pending)
        m_pending->cancel();
    m_pending.reset();
    if (!m_started || !m_figures)
        return;
    // Stands for "nothing due yet"; as some figure is shown here, at least one of the branches
    // below replaces it.
    qint64 delayMs = std::numeric_limits<qint64>::max();
    if (m_figures & ~Figures(Figure::clock))
        delayMs = std::max<qint64>(0, m_nextSampleAtMs - m_clock.monotonicMs());
    if (m_figures & Figure::clock) {
        constexpr qint64 minuteMs = 60'000;
        // At 45 s past the minute this gives 15000 ms; exactly on the minute it gives a full
        // 60000, not 0, so the turn does not repeat at once.
        delayMs = std::min(delayMs, minuteMs - m_clock.now().toMSecsSinceEpoch() % minuteMs);
    }
    m_pending = m_clock.schedule(std::chrono::milliseconds(delayMs), this, [this] { tick(); });
}

void SystemMetrics::tick()
{
    // A turn of the minute that falls just before a sample is due takes it along.
    constexpr qint64 slackMs = 50;
    const qint64 atMs = m_clock.monotonicMs();
    // With a sample due at 3000, a turn at 2960 already takes it, which saves a second wake-up 40
    // ms later.
    const bool heavy = (m_figures & ~Figures(Figure::clock)) && atMs >= m_nextSampleAtMs - slackMs;
    // Counted from the actual time, not the planned one, so a late turn does not leave a row of
    // overdue samples.
    if (heavy)
        m_nextSampleAtMs = atMs + qint64(m_interval.count()) * m_heavySampleEvery;
    ++m_tickCount;
    update(heavy, m_figures);
    schedule();
}

// `now` moves on every call, while the probes run only for a heavy one. `figures` may be fewer
// than the shown ones, as when setShownFigures passes just the added figures.
void SystemMetrics::update(bool heavy, Figures figures)
{
    assign(m_now, m_clock.now(), &SystemMetrics::nowChanged);
    if (!heavy || !(figures & ~Figures(Figure::clock)))
        return;
    if (figures & Figure::battery)
        sampleBattery();
    if (figures & Figure::memory)
        sampleMemory();
    if (figures & Figure::disk)
        sampleDisk();
    if (figures & Figure::processor)
        sampleProcessor();
    if (figures & Figure::network)
        sampleNetwork();
    if (figures & Figure::load)
        if (const auto load = m_reader.loadAverage1m()) {
            assign(m_loadAverage1m, *load, &SystemMetrics::loadAverage1mChanged);
            // Read again along with the load, because loadPercent divides by it.
            assign(m_processorCount, SystemStatsReader::activeProcessorCount(), &SystemMetrics::processorCountChanged);
        }
    if (figures & Figure::uptime)
        if (const auto uptime = m_reader.uptimeSeconds())
            assign(m_uptimeSeconds, *uptime, &SystemMetrics::uptimeSecondsChanged);
    if (figures & Figure::thermal)
        if (const auto thermal = m_reader.thermalLevel())
            assign(m_thermalState, int(*thermal), &SystemMetrics::thermalStateChanged);
    if (figures & Figure::processes)
        if (const auto processes = m_reader.processCount())
            assign(m_processCount, *processes, &SystemMetrics::processCountChanged);
    Q_EMIT sampled();
}

void SystemMetrics::sampleBattery()
{
    const auto battery = m_reader.battery();
    if (!battery) {
        assign(m_batteryPercent, std::optional<int>(), &SystemMetrics::batteryPercentChanged);
        return;
    }
    // 45 of 60 gives 75, with fractions cut off; without a usable maximum the current value is
    // taken as the percentage itself.
    if (battery->current && battery->maximum && *battery->maximum > 0)
        assign(m_batteryPercent, std::optional<int>(int(double(*battery->current) / double(*battery->maximum) * 100)),
               &SystemMetrics::batteryPercentChanged);
    else if (battery->current)
        assign(m_batteryPercent, std::optional<int>(int(*battery->current)), &SystemMetrics::batteryPercentChanged);
    if (battery->onMains)
        assign(m_batteryIsCharging, *battery->onMains, &SystemMetrics::batteryIsChargingChanged);
}

void SystemMetrics::sampleMemory()
{
    const auto memory = m_reader.memory();
    // A total of zero counts as a failed reading, since the share below divides by it.
    if (!memory || memory->totalBytes == 0)
        return;
    const double used = double(memory->usedBytes);
    const double total = double(memory->totalBytes);
    assign(m_memoryUsedPercent, std::min(used / total * 100, 100.0), &SystemMetrics::memoryUsedPercentChanged);
    assign(m_memoryUsedGB, used / kGiB, &SystemMetrics::memoryUsedGBChanged);
    assign(m_memoryTotalGB, total / kGiB, &SystemMetrics::memoryTotalGBChanged);
}

void SystemMetrics::sampleDisk()
{
    const auto disk = m_reader.disk();
    if (!disk || disk->totalBytes == 0)
        return;
    // Converted before subtracting, so unsigned counters cannot wrap. With 500 in total and 125
    // free, 75 per cent is used.
    const double total = double(disk->totalBytes);
    const double free = double(disk->freeBytes);
    assign(m_diskUsedPercent, std::min((total - free) / total * 100, 100.0), &SystemMetrics::diskUsedPercentChanged);
    assign(m_diskTotalGB, total / kGiB, &SystemMetrics::diskTotalGBChanged);
    assign(m_diskFreeGB, std::max(free / kGiB, 0.0), &SystemMetrics::diskFreeGBChanged);
}

// The share covers the time between two samples: if user, system and nice grow by 30 together and
// idle by 70, the result is 30 per cent. The baseline survives while the figure is hidden, so the
// first sample after that averages over the whole gap.
void SystemMetrics::sampleProcessor()
{
    const auto times = m_reader.cpuTimes();
    if (!times)
        return;
    if (m_lastCPU) {
        // 64-bit signed deltas: a counter that steps back (iowait does on some
        // kernels) must not wrap into a huge share.
        const auto delta = [](quint64 now, quint64 before) { return qint64(now - before); };
        const qint64 busy = delta(times->user, m_lastCPU->user) + delta(times->system, m_lastCPU->system) +
                            delta(times->nice, m_lastCPU->nice);
        const qint64 total = busy + delta(times->idle, m_lastCPU->idle);
        // Counters that have not moved give no share, and the last one stays.
        if (total > 0)
            assign(m_cpuPercent, std::clamp(double(busy) / double(total) * 100, 0.0, 100.0),
                   &SystemMetrics::cpuPercentChanged);
    }
    m_lastCPU = times;
}

void SystemMetrics::sampleNetwork()
{
    const auto bytes = m_reader.interfaceBytes();
    if (!bytes)
        return;
    // Measured on the monotonic clock: a wall-clock jump must not fake a burst.
    const qint64 atMs = m_clock.monotonicMs();
    if (m_lastNet && atMs - m_lastNet->atMs > kMinNetIntervalMs) {
        const double seconds = double(atMs - m_lastNet->atMs) / 1000.0;
        // A counter below its baseline, as after a reset, gives 0 instead of a wrapped difference.
        // Otherwise 307200 bytes in 3 s make 100.
        const auto rate = [seconds](quint64 now, quint64 before) {
            return now < before ? 0.0 : double(now - before) / seconds / 1024.0;
        };
        assign(m_networkUpKBps, rate(bytes->sent, m_lastNet->up), &SystemMetrics::networkUpKBpsChanged);
        assign(m_networkDownKBps, rate(bytes->received, m_lastNet->down), &SystemMetrics::networkDownKBpsChanged);
    }
    // Replaced even when the readings were too close for a rate, so the next rate covers only the
    // time since this one.
    m_lastNet = NetReading{bytes->sent, bytes->received, atMs};
}

// Weather is handed in and takes no part in sampling; an equal snapshot emits nothing.
void SystemMetrics::setWeather(const std::optional<WeatherSnapshot> &snapshot)
{
    if (m_weather == snapshot)
        return;
    m_weather = snapshot;
    Q_EMIT weatherChanged();
}

QVariant SystemMetrics::batteryPercentValue() const
{
    // A null variant, not an invalid one: QML reads an invalid one as undefined.
    return m_batteryPercent ? QVariant(*m_batteryPercent) : QVariant::fromValue(nullptr);
}

double SystemMetrics::loadPercent() const
{
    // A load of 2 on 8 processors gives 25, a load of 12 gives 150. The lower bound of 1 keeps a
    // count of zero from dividing.
    return m_loadAverage1m / double(std::max(1, m_processorCount)) * 100;
}

QString SystemMetrics::thermalLabel() const
{
    // 0 is also the initial value, so the first label shows until a probe reports another level;
    // numbers outside 0 to 3 show a dash.
    switch (m_thermalState) {
    case 0:
        return QStringLiteral("正常");
    case 1:
        return QStringLiteral("温热");
    case 2:
        return QStringLiteral("偏高");
    case 3:
        return QStringLiteral("过热");
    default:
        return QStringLiteral("—");
    }
}

double SystemMetrics::memoryMB(qint64 pid)
{
    // Asks for the one process on each call and touches neither the sampler nor its fields.
    return ProcessFacts().residentMemoryMB(pid);
}
