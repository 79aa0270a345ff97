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
    // Asked afresh after every change, also when a window id comes back for a new window.
    connect(m_ewmh.get(), &EwmhConnection::activeWindowChanged, this, [this] { m_activeFacts.reset(); });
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
    return m_ewmh->trackedActiveWindow();
}

const X11WindowSystem::ActiveFacts *X11WindowSystem::activeFacts() const
{
    const auto window = m_ewmh->trackedActiveWindow();
    if (!window)
        return nullptr;
    // A fact still missing may be set later (a window can name its pid after it
    // is shown): ask again until both are known.
    if (!m_activeFacts || m_activeFacts->window != *window || !m_activeFacts->pid ||
        m_activeFacts->windowClass.isEmpty())
        m_activeFacts = ActiveFacts{*window, m_ewmh->windowPid(*window), m_ewmh->windowClass(*window)};
    return &*m_activeFacts;
}

std::optional<qint32> X11WindowSystem::activeWindowPid() const
{
    const ActiveFacts *facts = activeFacts();
    return facts ? facts->pid : std::nullopt;
}

QString X11WindowSystem::activeWindowClass() const
{
    const ActiveFacts *facts = activeFacts();
    return facts ? facts->windowClass : QString();
}

QImage X11WindowSystem::windowIcon(quint32 window, int pixels) const
{
    return m_ewmh->windowIcon(window, pixels);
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
