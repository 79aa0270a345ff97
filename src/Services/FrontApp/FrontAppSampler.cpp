#include "Services/FrontApp/FrontAppSampler.h"

#include "Foundation/Runtime/BackgroundWork.h"
#include "Platform/WindowSystem/WindowSystem.h"
#include "Services/Icons/AppIconLoader.h"

FrontAppSampler::FrontAppSampler(WindowSystem *windows, QObject *parent)
    : FrontAppSampler(windows, ProcessFacts(), parent)
{
}

FrontAppSampler::FrontAppSampler(WindowSystem *windows, ProcessFacts facts, QObject *parent)
    : QObject(parent), m_windows(windows), m_facts(facts),
      m_resolver(std::make_shared<FrontApplicationResolver>(std::move(facts)))
{
}

bool FrontAppSampler::sample()
{
    if (m_busy)
        return false;
    std::optional<ActiveWindowOwner> owner;
    std::optional<quint32> window = m_windows ? m_windows->activeWindow() : std::nullopt;
    if (window)
        owner = ActiveWindowOwner{m_windows->activeWindowPid(), m_windows->activeWindowClass()};

    m_busy = true;
    const quint64 generation = ++m_generation;
    BackgroundWork::run(
        this, BackgroundWork::QoS::utility,
        [owner, resolver = m_resolver, facts = m_facts] {
            FrontAppSample result;
            if (!owner)
                return result; // nothing in front: nothing to read
            result.app = resolver->resolve(*owner);
            if (owner->pid)
                result.memoryMB = facts.residentMemoryMB(*owner->pid);
            return result;
        },
        [this, generation, window](FrontAppSample result) {
            if (generation != m_generation)
                return;
            m_busy = false;
            showWindowIcon(result.app, window);
            Q_EMIT sampled(result);
        });
    return true;
}

void FrontAppSampler::showWindowIcon(const FrontApplication &app, std::optional<quint32> window) const
{
    // A program without a desktop entry is known by its program file, which has
    // no icon of its own; its window's icon stands for it. Read once per program,
    // before its path is published.
    if (!window || !m_windows || app.path.isEmpty() || app.path.endsWith(QLatin1String(".desktop")) ||
        AppIconLoader::hasWindowIcon(app.path))
        return;
    AppIconLoader::setWindowIcon(app.path, m_windows->windowIcon(*window, windowIconPixels));
}

void FrontAppSampler::reset()
{
    ++m_generation;
    m_busy = false;
}
