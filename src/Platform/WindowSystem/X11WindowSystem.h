#pragma once

#include "Platform/WindowSystem/EwmhConnection.h"
#include "Platform/WindowSystem/WindowSystem.h"

#include <memory>

class QScreen;

// The window system of an X11 session: EWMH facts over our own connection, screens
// from Qt (whose names are the RandR output names), the pointer from QCursor.
class X11WindowSystem : public WindowSystem {
    Q_OBJECT
public:
    // Null when no X server answers.
    static std::unique_ptr<X11WindowSystem> open(const QByteArray &displayName = {});

    [[nodiscard]] std::optional<quint32> activeWindow() const override;
    [[nodiscard]] std::optional<qint32> activeWindowPid() const override;
    [[nodiscard]] QString activeWindowClass() const override;
    [[nodiscard]] QImage windowIcon(quint32 window, int pixels) const override;
    [[nodiscard]] QList<WindowInfo> onScreenWindows() const override;
    [[nodiscard]] std::optional<quint32> currentDesktop() const override;
    [[nodiscard]] QList<ScreenInfo> screens() const override;
    [[nodiscard]] std::optional<ScreenInfo> primaryScreen() const override;
    [[nodiscard]] QPoint pointerPosition() const override;

    [[nodiscard]] EwmhConnection &ewmh() const { return *m_ewmh; }
    [[nodiscard]] static ScreenInfo describe(const QScreen *screen);

private:
    explicit X11WindowSystem(std::unique_ptr<EwmhConnection> ewmh);
    void watchScreen(QScreen *screen);

    // The owner facts of the active window, asked once per window: the front-app
    // poll reads them every two seconds, and a window's pid and class stay put.
    struct ActiveFacts {
        quint32 window = 0;
        std::optional<qint32> pid;
        QString windowClass;
    };
    [[nodiscard]] const ActiveFacts *activeFacts() const;

    std::unique_ptr<EwmhConnection> m_ewmh;
    mutable std::optional<ActiveFacts> m_activeFacts;
};
