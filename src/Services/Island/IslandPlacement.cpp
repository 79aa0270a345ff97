#include "Services/Island/IslandPlacement.h"

#include "Services/Island/IslandPerformance.h"

#include <algorithm>
#include <cmath>

namespace IslandCompactMetrics {

double menuBarHeight(const ScreenInfo &screen)
{
    const double strip = screen.availableGeometry.top() - screen.geometry.top();
    return std::max(strip, 22.0);
}

double pillHeight(const ScreenInfo &screen)
{
    return std::min(menuBarHeight(screen), maxPillHeight);
}

double compactPanelHitHeight(const ScreenInfo &screen)
{
    return pillHeight(screen) + IslandPerformance::compactHoverSlop;
}

} // namespace IslandCompactMetrics

namespace IslandPlacement {

double usableOffset(double offset)
{
    if (!std::isfinite(offset))
        return 0;
    return std::clamp(offset, -maxOffset, maxOffset);
}

double panelOriginX(double midX, double width, double xOffset)
{
    return midX - width / 2 + usableOffset(xOffset);
}

double panelOriginY(const QRectF &screenFrame, double yOffset)
{
    return screenFrame.top() - usableOffset(yOffset);
}

double compactWidth(const IslandCompactWidthInputs &in)
{
    double w = 160;
    if (in.customIconsEnabled) {
        w = in.hasLeftIcon ? 204 : 160;
        if (in.hasRightIcon)
            w += 44;
    }
    if (in.pomodoroRunning)
        w += 40;
    if (in.pendingNoticeTitleWidth)
        w = std::max(w, std::min(std::ceil(*in.pendingNoticeTitleWidth) + 80, 420.0));
    if (in.musicLive)
        return std::clamp(w, 420.0, 520.0);
    return std::min(w, 520.0);
}

double maxExpandedWidth(const ScreenInfo &screen)
{
    return screen.geometry.width() - 24.0;
}

QSizeF expandedSize(IslandPanelMode mode, const ScreenInfo &screen, QSizeF homeSize)
{
    const double maxW = maxExpandedWidth(screen);
    const double maxH = screen.geometry.height() * 0.55;
    if (mode == IslandPanelMode::home)
        return {homeSize.width(), std::min(maxH, homeSize.height())};
    const QSizeF wanted = ::expandedSize(mode);
    return {std::min(maxW, wanted.width()), std::min(wanted.height(), maxH)};
}

QRectF targetFrame(QSizeF size, const ScreenInfo &screen, double widthOffset, double heightOffset)
{
    const QRectF frame(screen.geometry);
    return {panelOriginX(frame.center().x(), size.width(), widthOffset), panelOriginY(frame, heightOffset),
            size.width(), size.height()};
}

QRectF interpolatedFrame(double progress, const QRectF &from, const QRectF &to, std::optional<double> anchorTop)
{
    const double p = std::clamp(progress, 0.0, 1.0);
    const double width = from.width() + p * (to.width() - from.width());
    const double height = from.height() + p * (to.height() - from.height());
    const double midX = from.center().x() + p * (to.center().x() - from.center().x());
    return {midX - width / 2, anchorTop.value_or(to.top()), width, height};
}

int morphSteps(double duration)
{
    return std::max(1, int(std::ceil(IslandPerformance::expandAnimationFPS * duration)));
}

} // namespace IslandPlacement
