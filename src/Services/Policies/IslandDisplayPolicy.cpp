/*
 * Picks a screen by strategy and tests window coverage, working purely on the lists and values
 * passed in.
 */
#include "Services/Policies/IslandDisplayPolicy.h"

namespace IslandDisplayPolicy {

std::optional<ScreenInfo> pickScreen(QStringView strategy, const QList<ScreenInfo> &screens, QPoint mouseLocation,
                                     const std::optional<ScreenInfo> &mainScreen)
{
    if (screens.isEmpty())
        return mainScreen;
    // Valid only after the empty check above, since it may take the first screen.
    auto fallback = [&]() -> std::optional<ScreenInfo> { return mainScreen ? mainScreen : screens.first(); };
    if (strategy == u"builtIn") {
        for (const ScreenInfo &s : screens)
            if (s.builtIn)
                return s;
        return fallback();
    }
    if (strategy == u"main")
        return fallback();
    for (const ScreenInfo &s : screens)
        if (s.geometry.contains(mouseLocation))
            return s;
    return fallback();
}

// Must name the same strategies that pickScreen settles without the pointer, or the caller would
// skip a position that is needed.
bool pickDependsOnPointer(QStringView strategy, const QList<ScreenInfo> &screens)
{
    return screens.size() > 1 && strategy != u"builtIn" && strategy != u"main";
}

bool frontAppCoversScreen(std::optional<qint32> frontPID, const QRect &screenFrame, const QList<WindowInfo> &windowList)
{
    if (!frontPID || screenFrame.width() <= 0 || screenFrame.height() <= 0 || windowList.isEmpty())
        return false;
    for (const WindowInfo &w : windowList) {
        if (w.pid != frontPID || w.layer != 0 || !w.bounds)
            continue;
        // Clipping comes before measuring: on a 1920 by 1080 screen the visible part must be at
        // least 1918 by 1078. Each window is judged alone, so two half-screen windows do not add
        // up.
        const QRect onScreen = w.bounds->intersected(screenFrame);
        if (onScreen.width() >= screenFrame.width() - 2 && onScreen.height() >= screenFrame.height() - 2)
            return true;
    }
    return false;
}

} // namespace IslandDisplayPolicy
