#include "Platform/Mpris/ChangeDebounce.h"

ChangeDebounce::ChangeDebounce(int quietMs, int maxDelayMs, QObject *parent) : QObject(parent)
{
    for (QTimer *timer : {&m_quiet, &m_deadline}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &ChangeDebounce::fire);
    }
    m_quiet.setInterval(quietMs);
    m_deadline.setInterval(maxDelayMs);
}

void ChangeDebounce::poke()
{
    m_quiet.start();
    // The deadline runs from the first change that is still waiting; later ones do not move it.
    if (!m_deadline.isActive())
        m_deadline.start();
}

void ChangeDebounce::fire()
{
    m_quiet.stop();
    m_deadline.stop();
    Q_EMIT fired();
}
