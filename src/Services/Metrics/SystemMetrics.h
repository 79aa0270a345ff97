#pragma once

#include "Models/CompactIconKind.h"
#include "Models/WeatherSnapshot.h"
#include "Platform/SystemStats/SystemStatsReader.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QVariant>

#include <memory>
#include <optional>

class Clock;
class ScheduledWork;

// How the machine is doing: `now`, and a sample of battery, memory, home volume,
// processor, network, load, uptime, thermal state and process count, all read on
// the GUI thread from the kernel's files (a sample takes well under a millisecond
// and starts no process). Only the figures something on screen shows are read
// (`setShownFigures`): once started, the sampler reads them every few seconds
// and moves `now` at each turn of the minute (no text shows seconds), and with
// nothing shown it does not wake at all. A probe that fails keeps its last value; only the battery
// becomes absent, when the machine lists none. Beside the figures it holds the
// weather service's last snapshot, handed in, and turns any CompactIconKind into
// the text of a side of the collapsed pill; without a snapshot the weather kinds
// read "—", never a made-up figure.
class SystemMetrics : public QObject {
    Q_OBJECT
    Q_PROPERTY(QDateTime now READ now NOTIFY nowChanged)
    // null when no battery is listed
    Q_PROPERTY(QVariant batteryPercent READ batteryPercentValue NOTIFY batteryPercentChanged)
    Q_PROPERTY(bool batteryIsCharging READ batteryIsCharging NOTIFY batteryIsChargingChanged)
    Q_PROPERTY(double cpuPercent READ cpuPercent NOTIFY cpuPercentChanged)
    Q_PROPERTY(double memoryUsedPercent READ memoryUsedPercent NOTIFY memoryUsedPercentChanged)
    Q_PROPERTY(double diskUsedPercent READ diskUsedPercent NOTIFY diskUsedPercentChanged)
    Q_PROPERTY(double networkUpKBps READ networkUpKBps NOTIFY networkUpKBpsChanged)
    Q_PROPERTY(double networkDownKBps READ networkDownKBps NOTIFY networkDownKBpsChanged)
    Q_PROPERTY(double loadAverage1m READ loadAverage1m NOTIFY loadAverage1mChanged)
    Q_PROPERTY(double uptimeSeconds READ uptimeSeconds NOTIFY uptimeSecondsChanged)
    Q_PROPERTY(int thermalState READ thermalState NOTIFY thermalStateChanged)
    Q_PROPERTY(qint64 processCount READ processCount NOTIFY processCountChanged)
    Q_PROPERTY(int processorCount READ processorCount NOTIFY processorCountChanged)
    Q_PROPERTY(double memoryUsedGB READ memoryUsedGB NOTIFY memoryUsedGBChanged)
    Q_PROPERTY(double memoryTotalGB READ memoryTotalGB NOTIFY memoryTotalGBChanged)
    Q_PROPERTY(double diskFreeGB READ diskFreeGB NOTIFY diskFreeGBChanged)
    Q_PROPERTY(double diskTotalGB READ diskTotalGB NOTIFY diskTotalGBChanged)
    Q_PROPERTY(double loadPercent READ loadPercent NOTIFY loadAverage1mChanged)
    Q_PROPERTY(QString thermalLabel READ thermalLabel NOTIFY thermalStateChanged)

public:
    // What a view shows, and so what the sampler reads.
    enum class Figure : quint16 {
        clock = 0x1, // `now`, to the minute
        battery = 0x2,
        memory = 0x4,
        disk = 0x8,
        processor = 0x10,
        network = 0x20,
        load = 0x40,
        uptime = 0x80,
        thermal = 0x100,
        processes = 0x200,
    };
    Q_DECLARE_FLAGS(Figures, Figure)
    static constexpr Figures allFigures = Figures::fromInt(0x3ff);
    // The figures a side label of that kind reads (none for the weather kinds,
    // which are handed in).
    [[nodiscard]] static Figures figuresOf(CompactIconKind kind);

    struct Options {
        bool autoStart = true;
        int heavySampleEvery = 3; // below 2 means every tick
        QTimeZone zone = QTimeZone::systemTimeZone();
        // Read from construction on, until setShownFigures says otherwise.
        Figures figures = allFigures;
    };

    SystemMetrics(Clock &clock, SystemStatsReader reader, Options options, QObject *parent = nullptr);
    SystemMetrics(Clock &clock, SystemStatsReader reader, QObject *parent = nullptr)
        : SystemMetrics(clock, std::move(reader), Options{}, parent)
    {
    }
    ~SystemMetrics() override;

    // One tick: moves `now`; samples the shown figures on every Nth tick or when forced.
    void refresh(bool forceHeavy = false);
    // What the views on screen show. Figures shown anew are read at once; the
    // others stop being read, and with none shown the sampler stops.
    void setShownFigures(Figures figures);
    [[nodiscard]] Figures shownFigures() const { return m_figures; }
    // Lets the sampler run while something is shown; `interval` is the tick the
    // heavy sample comes every Nth of.
    void start(std::chrono::milliseconds interval = std::chrono::seconds(1));
    void stop();
    // A tick is scheduled: started and something shown.
    [[nodiscard]] bool isRunning() const;
    [[nodiscard]] qint64 tickCount() const { return m_tickCount; }

    [[nodiscard]] QDateTime now() const { return m_now; }
    [[nodiscard]] std::optional<int> batteryPercent() const { return m_batteryPercent; }
    [[nodiscard]] QVariant batteryPercentValue() const;
    [[nodiscard]] bool batteryIsCharging() const { return m_batteryIsCharging; }
    [[nodiscard]] double cpuPercent() const { return m_cpuPercent; }
    [[nodiscard]] double memoryUsedPercent() const { return m_memoryUsedPercent; }
    [[nodiscard]] double diskUsedPercent() const { return m_diskUsedPercent; }
    [[nodiscard]] double networkUpKBps() const { return m_networkUpKBps; }
    [[nodiscard]] double networkDownKBps() const { return m_networkDownKBps; }
    [[nodiscard]] double loadAverage1m() const { return m_loadAverage1m; }
    [[nodiscard]] double uptimeSeconds() const { return m_uptimeSeconds; }
    [[nodiscard]] int thermalState() const { return m_thermalState; }
    [[nodiscard]] qint64 processCount() const { return m_processCount; }
    [[nodiscard]] int processorCount() const { return m_processorCount; }
    [[nodiscard]] double memoryUsedGB() const { return m_memoryUsedGB; }
    [[nodiscard]] double memoryTotalGB() const { return m_memoryTotalGB; }
    [[nodiscard]] double diskFreeGB() const { return m_diskFreeGB; }
    [[nodiscard]] double diskTotalGB() const { return m_diskTotalGB; }
    // The weather the side labels read: the weather service's last snapshot, or none.
    [[nodiscard]] const std::optional<WeatherSnapshot> &weather() const { return m_weather; }
    void setWeather(const std::optional<WeatherSnapshot> &snapshot);

    // The one-minute load over the processors, in per cent; not capped.
    [[nodiscard]] double loadPercent() const;
    [[nodiscard]] QString thermalLabel() const;

    // Resident memory of a process in MiB (0 when unknown), read from /proc.
    [[nodiscard]] static double memoryMB(qint64 pid);

    // The text of a side label for `at` (default: `now`); the network text has two lines.
    [[nodiscard]] QString label(CompactIconKind kind, std::optional<QDateTime> at = std::nullopt) const;
    // The label for `now` on one line, as the collapsed pill shows it.
    Q_INVOKABLE [[nodiscard]] QString singleLineLabel(CompactIconKind kind) const;

    // Calendar progress, 0 to 1; the week runs Monday 0:00 to Sunday 24:00.
    [[nodiscard]] static double dayProgress(const QDateTime &at, const QTimeZone &zone);
    [[nodiscard]] static double weekProgress(const QDateTime &at, const QTimeZone &zone);
    [[nodiscard]] static double monthProgress(const QDateTime &at, const QTimeZone &zone);
    [[nodiscard]] static double quarterProgress(const QDateTime &at, const QTimeZone &zone);
    [[nodiscard]] static double yearProgress(const QDateTime &at, const QTimeZone &zone);

Q_SIGNALS:
    void nowChanged();
    void batteryPercentChanged();
    void batteryIsChargingChanged();
    void cpuPercentChanged();
    void memoryUsedPercentChanged();
    void diskUsedPercentChanged();
    void networkUpKBpsChanged();
    void networkDownKBpsChanged();
    void loadAverage1mChanged();
    void uptimeSecondsChanged();
    void thermalStateChanged();
    void processCountChanged();
    void processorCountChanged();
    void memoryUsedGBChanged();
    void memoryTotalGBChanged();
    void diskFreeGBChanged();
    void diskTotalGBChanged();
    void weatherChanged();
    // A heavy sample has been taken (after its fields were published).
    void sampled();

private:
    template <typename T> void assign(T &field, const T &value, void (SystemMetrics::*changed)());
    void update(bool heavy, Figures figures);
    void tick();
    void schedule();
    void sampleBattery();
    void sampleMemory();
    void sampleDisk();
    void sampleProcessor();
    void sampleNetwork();

    Clock &m_clock;
    SystemStatsReader m_reader;
    QTimeZone m_zone;
    int m_heavySampleEvery;
    Figures m_figures;
    bool m_started = false;
    std::chrono::milliseconds m_interval{1000};
    std::shared_ptr<ScheduledWork> m_pending;
    qint64 m_nextSampleAtMs = 0;
    qint64 m_tickCount = 0;

    struct NetReading {
        quint64 up = 0;
        quint64 down = 0;
        qint64 atMs = 0;
    };
    std::optional<NetReading> m_lastNet;
    std::optional<CpuTimes> m_lastCPU;

    QDateTime m_now;
    std::optional<int> m_batteryPercent;
    bool m_batteryIsCharging = false;
    double m_cpuPercent = 0;
    double m_memoryUsedPercent = 0;
    double m_diskUsedPercent = 0;
    double m_networkUpKBps = 0;
    double m_networkDownKBps = 0;
    double m_loadAverage1m = 0;
    double m_uptimeSeconds = 0;
    int m_thermalState = 0;
    qint64 m_processCount = 0;
    int m_processorCount = 1;
    double m_memoryUsedGB = 0;
    double m_memoryTotalGB = 0;
    double m_diskFreeGB = 0;
    double m_diskTotalGB = 0;
    std::optional<WeatherSnapshot> m_weather;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SystemMetrics::Figures)
