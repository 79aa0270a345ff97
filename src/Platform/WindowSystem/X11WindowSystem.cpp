#include "Platform/WindowSystem/X11WindowSystem.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

std::unique_ptr<X11WindowSystem> X11WindowSystem::open(const QByteArray &displayName)
{
    auto ewmh = EwmhConnection::open(displayName);
    if (!ewmh)
        return nullptr;
    return std::unique_ptr<X11WindowSystem>(new X11WindowSystem(std::move(ewmh)));
}

X11WindowSystem::X11WindowSystem(std::unique_ptr<EwmhConnection> ewmh) : m_ewmh(std::move(ewmh))
{
    connect(m_ewmh.get(), &EwmhConnection::activeWindowChanged, this, &WindowSystem::activeWindowChanged);
    connect(m_ewmh.get(), &EwmhConnection::activeWindowFullScreenChanged, this,
            &WindowSystem::activeWindowFullScreenChanged);
    connect(m_ewmh.get(), &EwmhConnection::currentDesktopChanged, this, &WindowSystem::currentDesktopChanged);
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *s) {
            watchScreen(s);
            Q_EMIT screensChanged();
        });
        connect(app, &QGuiApplication::screenRemoved, this, &WindowSystem::screensChanged);
        connect(app, &QGuiApplication::primaryScreenChanged, this, &WindowSystem::screensChanged);
        for (QScreen *s : QGuiApplication::screens())
            watchScreen(s);
    }
}

void X11WindowSystem::watchScreen(QScreen *screen)
{
    connect(screen, &QScreen::geometryChanged, this, &WindowSystem::screensChanged);
    connect(screen, &QScreen::availableGeometryChanged, this, &WindowSystem::screensChanged);
}

ScreenInfo X11WindowSystem::describe(const QScreen *screen)
{
    return {screen->name(), screen->geometry(), screen->availableGeometry(), isBuiltInOutputName(screen->name())};
}

std::optional<quint32> X11WindowSystem::activeWindow() const
{
    return m_ewmh->activeWindow();
}

std::optional<qint32> X11WindowSystem::activeWindowPid() const
{
    const auto window = m_ewmh->activeWindow();
    return window ? m_ewmh->windowPid(*window) : std::nullopt;
}

QString X11WindowSystem::activeWindowClass() const
{
    const auto window = m_ewmh->activeWindow();
    return window ? m_ewmh->windowClass(*window) : QString();
}

QList<WindowInfo> X11WindowSystem::onScreenWindows() const
{
    return m_ewmh->clientWindows(true);
}

std::optional<quint32> X11WindowSystem::currentDesktop() const
{
    return m_ewmh->currentDesktop();
}

QList<ScreenInfo> X11WindowSystem::screens() const
{
    QList<ScreenInfo> out;
    for (const QScreen *s : QGuiApplication::screens())
        out.append(describe(s));
    return out;
}

std::optional<ScreenInfo> X11WindowSystem::primaryScreen() const
{
    if (const QScreen *s = QGuiApplication::primaryScreen())
        return describe(s);
    return std::nullopt;
}

QPoint X11WindowSystem::pointerPosition() const
{
    return QCursor::pos();
}
