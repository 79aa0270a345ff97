#pragma once

#include "Platform/FrontApplication/FrontApplicationResolver.h"

#include <QObject>
#include <QPointer>

#include <memory>

class WindowSystem;

// One reading of the front application: who it is and its resident memory.
struct FrontAppSample {
    FrontApplication app;
    double memoryMB = 0;
    bool operator==(const FrontAppSample &) const = default;
};

// Samples the front application for the front-app monitor. The active window's
// process comes from the window system on the GUI thread; naming it and reading
// its memory block (GIO, /proc), so they run on the thread pool. A new sample is
// skipped while the previous one runs, and a result that was overtaken by
// reset() is dropped, so results always arrive in the order they were taken.
class FrontAppSampler : public QObject {
    Q_OBJECT
public:
    // `windows` may be null (no X session): then nothing is ever in front.
    explicit FrontAppSampler(WindowSystem *windows, QObject *parent = nullptr);
    explicit FrontAppSampler(WindowSystem *windows, ProcessFacts facts, QObject *parent = nullptr);

    // Starts a sample; false when one is still running.
    bool sample();
    [[nodiscard]] bool isBusy() const { return m_busy; }
    // Forgets a sample in flight: its result will not be delivered.
    void reset();

Q_SIGNALS:
    void sampled(const FrontAppSample &sample);

private:
    // Window icons are read at the largest size the icon loader keeps.
    static constexpr int windowIconPixels = 128;
    void showWindowIcon(const FrontApplication &app, std::optional<quint32> window) const;

    QPointer<WindowSystem> m_windows;
    ProcessFacts m_facts;
    std::shared_ptr<FrontApplicationResolver> m_resolver;
    quint64 m_generation = 0;
    bool m_busy = false;
};
