#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <optional>

// A screen in global coordinates (origin top-left of the virtual desktop, y down).
struct ScreenInfo {
    QString name; // RandR output name on X11
    QRect geometry;
    QRect availableGeometry; // less panels/struts
    bool builtIn = false;

    friend bool operator==(const ScreenInfo &, const ScreenInfo &) = default;
};

// A top-level client window as the window manager lists it.
struct WindowInfo {
    quint32 id = 0;
    std::optional<qint32> pid;
    // 0 = the normal application layer; docks, desktops, notifications, splash
    // screens and always-on-top windows sit on other layers.
    int layer = 0;
    std::optional<QRect> bounds; // frame-less client geometry in root coordinates
    bool fullScreen = false;

    friend bool operator==(const WindowInfo &, const WindowInfo &) = default;
};

// RandR output names of panels built into the machine (laptop lids, tablets).
[[nodiscard]] bool isBuiltInOutputName(const QString &outputName);

// The window-system facts the island reads. The X11 implementation watches the
// root window and emits the signals; tests use a plain in-memory implementation.
class WindowSystem : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    [[nodiscard]] virtual std::optional<quint32> activeWindow() const = 0;
    [[nodiscard]] virtual std::optional<qint32> activeWindowPid() const = 0;
    // The class part of the active window's WM_CLASS, empty when unknown.
    [[nodiscard]] virtual QString activeWindowClass() const = 0;
    // The icon a window carries itself, at most `pixels` wide; null when it has none.
    [[nodiscard]] virtual QImage windowIcon(quint32 window, int pixels) const
    {
        Q_UNUSED(window);
        Q_UNUSED(pixels);
        return {};
    }
    // Windows that are shown now (current desktop or sticky, not minimised),
    // bottom to top.
    [[nodiscard]] virtual QList<WindowInfo> onScreenWindows() const = 0;
    // The "Space": EWMH's current desktop.
    [[nodiscard]] virtual std::optional<quint32> currentDesktop() const = 0;

    [[nodiscard]] virtual QList<ScreenInfo> screens() const = 0;
    [[nodiscard]] virtual std::optional<ScreenInfo> primaryScreen() const = 0;
    [[nodiscard]] virtual QPoint pointerPosition() const = 0;

Q_SIGNALS:
    void activeWindowChanged();
    void activeWindowFullScreenChanged();
    void currentDesktopChanged();
    void screensChanged();
};
