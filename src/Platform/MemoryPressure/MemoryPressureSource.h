#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

enum class MemoryPressureLevel { normal, warning, critical };

// Reads the system's memory pressure and calls a handler when it rises to warning
// or critical. The kernel's pressure-stall figures (<proc>/pressure/memory) are
// used where the kernel offers them, else the share of MemAvailable in
// <proc>/meminfo. Samples are taken on the shared thread pool, never on the GUI
// thread, one at a time; the handler runs on that pool thread. Where the kernel
// takes a pressure-stall trigger, nothing is read until it fires, and then
// every interval only until the pressure is back to normal; else every interval.
class MemoryPressureSource : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(MemoryPressureLevel)>;

    // Percent of the last 10 s in which some / all tasks stalled on memory.
    static constexpr double warningSomeStallPercent = 10.0;
    static constexpr double criticalFullStallPercent = 10.0;
    // MemAvailable as a percent of MemTotal.
    static constexpr double warningAvailablePercent = 10.0;
    static constexpr double criticalAvailablePercent = 5.0;

    explicit MemoryPressureSource(QString procRoot = QStringLiteral("/proc"), int intervalMs = 5000,
                                  QObject *parent = nullptr);
    ~MemoryPressureSource() override;

    // Called on a pool thread on each rise: normal to warning or critical, warning to critical.
    void setHandler(Handler handler);
    void start();
    void stop();
    // Takes a sample now (still off the GUI thread); skipped while one is running.
    void poll();

    [[nodiscard]] MemoryPressureLevel level() const;
    // Started and waiting for the kernel's trigger, with no timer running.
    [[nodiscard]] bool isWaitingForTrigger() const { return m_trigger && !m_timer.isActive(); }

    // The level for one reading of each file; none when the text says nothing usable.
    static std::optional<MemoryPressureLevel> levelFromPressureStall(const QByteArray &text);
    static std::optional<MemoryPressureLevel> levelFromMeminfo(const QByteArray &text);

private:
    struct State;
    bool armTrigger();
    void tick();

    std::shared_ptr<State> m_state;
    QTimer m_timer;
    // The trigger's file: readable (as an exception) when memory stalls.
    std::unique_ptr<QSocketNotifier> m_trigger;
    int m_triggerFd = -1;
};
