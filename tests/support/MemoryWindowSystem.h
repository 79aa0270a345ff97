#pragma once

#include "Platform/WindowSystem/WindowSystem.h"

// Window-system facts held in plain fields, for tests of placement and policy
// without an X server. Tests change the fields and emit the base class's signals.
class MemoryWindowSystem : public WindowSystem {
public:
    std::optional<quint32> active;
    std::optional<qint32> activePid;
    QString activeClass;
    QList<WindowInfo> windows;
    std::optional<quint32> desktop = 0;
    QList<ScreenInfo> screenList;
    std::optional<ScreenInfo> primary;
    QPoint pointer;
    // How often the pointer was asked for (a placement on several screens asks once).
    mutable int pointerReads = 0;

    // One screen at the origin, without a top panel unless `topStrip` is given.
    void useScreen(int width, int height, int topStrip = 0)
    {
        const QRect geometry(0, 0, width, height);
        screenList = {ScreenInfo{QStringLiteral("DP-1"), geometry, geometry.adjusted(0, topStrip, 0, 0), false}};
        primary = screenList.first();
    }

    std::optional<quint32> activeWindow() const override { return active; }
    std::optional<qint32> activeWindowPid() const override { return activePid; }
    QString activeWindowClass() const override { return activeClass; }
    QList<WindowInfo> onScreenWindows() const override { return windows; }
    std::optional<quint32> currentDesktop() const override { return desktop; }
    QList<ScreenInfo> screens() const override { return screenList; }
    std::optional<ScreenInfo> primaryScreen() const override { return primary; }
    QPoint pointerPosition() const override
    {
        ++pointerReads;
        return pointer;
    }
};
