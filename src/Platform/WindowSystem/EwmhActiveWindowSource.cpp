/*
 * Finds the active window, then its process id and class; with no active window there is no owner
 * at all.
 */
#include "Platform/WindowSystem/EwmhActiveWindowSource.h"

std::optional<ActiveWindowOwner> EwmhActiveWindowSource::activeWindowOwner()
{
    const auto window = m_ewmh.activeWindow();
    if (!window)
        return std::nullopt;
    ActiveWindowOwner owner;
    if (const auto pid = m_ewmh.windowPid(*window))
        owner.pid = *pid;
    owner.windowClass = m_ewmh.windowClass(*window);
    return owner;
}
