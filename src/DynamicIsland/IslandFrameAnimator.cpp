#include "DynamicIsland/IslandFrameAnimator.h"

#include "Services/Island/IslandPlacement.h"
#include "Theme/IslandTheme.h"

#include <algorithm>
#include <cmath>

IslandFrameAnimator::IslandFrameAnimator(ApplyFrame apply, QObject *parent) : QObject(parent), m_apply(std::move(apply))
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IslandFrameAnimator::tick);
}

void IslandFrameAnimator::start(const Request &request, std::function<void()> completion)
{
    m_timer.stop();
    ++m_generation;
    m_request = request;
    m_completion = std::move(completion);
    m_steps = IslandPlacement::morphSteps(request.duration);
    m_step = 0;
    m_running = true;
    m_timer.setInterval(std::max(1, int(std::lround(request.duration * 1000.0 / m_steps))));
    if (m_timerEnabled)
        m_timer.start();
}

void IslandFrameAnimator::cancel()
{
    m_timer.stop();
    m_running = false;
    ++m_generation;
    m_completion = {};
}

void IslandFrameAnimator::tick()
{
    if (!m_running)
        return;
    ++m_step;
    const double u = std::min(double(m_step) / m_steps, 1.0);
    const double p = m_request.collapsing ? IslandTheme::fusionCollapseProgress(u)
                                          : IslandTheme::fusionExpandProgress(u, m_request.bounce);
    if (m_step < m_steps) {
        m_apply(IslandPlacement::interpolatedFrame(p, m_request.from, m_request.to, m_request.anchorTop));
        return;
    }
    m_timer.stop();
    m_running = false;
    m_apply(m_request.to);
    // The completion may start the next animation; take it out first.
    auto completion = std::exchange(m_completion, {});
    if (completion)
        completion();
}
