#include "DynamicIsland/IslandBloom.h"

#include "Services/Island/IslandPerformance.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

#include <cmath>

IslandBloom::IslandBloom(QObject *parent) : QObject(parent)
{
    m_schedule = [this](int delayMs, std::function<void()> step) {
        QTimer::singleShot(delayMs, this, std::move(step));
    };
}

void IslandBloom::setStage(int stage)
{
    if (stage == m_stage)
        return;
    m_stage = stage;
    Q_EMIT stageChanged();
}

void IslandBloom::setContentBloomed(bool on)
{
    if (on == m_contentBloomed)
        return;
    m_contentBloomed = on;
    Q_EMIT contentBloomedChanged();
    if (!on) {
        ++m_token;
        setStage(0);
    } else if (m_prewarmed) {
        jumpToFull();
    } else {
        beginStaggeredBloom();
    }
}

void IslandBloom::setPrewarmed(bool on)
{
    if (on == m_prewarmed)
        return;
    m_prewarmed = on;
    Q_EMIT prewarmedChanged();
}

void IslandBloom::setModuleCount(int count)
{
    count = std::max(0, count);
    if (count == m_moduleCount)
        return;
    const bool wasFull = m_contentBloomed && m_stage >= fullStage();
    m_moduleCount = count;
    Q_EMIT moduleCountChanged();
    // A card enabled while the island is open shows at once instead of waiting
    // for the next expansion.
    if (wasFull)
        jumpToFull();
}

void IslandBloom::appear()
{
    if (!m_contentBloomed)
        return;
    if (m_prewarmed)
        jumpToFull();
    else if (m_stage == 0)
        beginStaggeredBloom();
}

void IslandBloom::jumpToFull()
{
    ++m_token;
    setStage(fullStage());
}

void IslandBloom::beginStaggeredBloom()
{
    if (m_prewarmed && m_contentBloomed) {
        jumpToFull();
        return;
    }
    const quint64 token = ++m_token;
    setStage(0);
    const int target = fullStage();
    m_schedule(0, [self = QPointer<IslandBloom>(this), target, token] {
        if (self)
            self->advance(1, target, token);
    });
}

void IslandBloom::advance(int from, int target, quint64 token)
{
    if (token != m_token || !m_contentBloomed || from > target)
        return;
    setStage(from);
    if (from < target) {
        static const int staggerMs = int(std::lround(IslandPerformance::moduleBloomStagger * 1000));
        m_schedule(staggerMs, [self = QPointer<IslandBloom>(this), from, target, token] {
            if (self)
                self->advance(from + 1, target, token);
        });
    }
}
