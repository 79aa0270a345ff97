#include "DynamicIsland/IslandPanel.h"

#include "Platform/WindowSystem/EwmhConnection.h"
#include "Views/PopupFocusReturn.h"
#include "Views/QmlModules.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <xcb/xcb.h>

namespace {
// A dock that restacks itself over whatever rises above it would take turns
// with the panel for good: the panel rises at most this often.
constexpr int kRisesPerSpan = 3;
constexpr qint64 kRiseSpanMs = 2000;

qint64 monotonicMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// The window manager asks a window to close with a WM_DELETE_WINDOW message,
// which Qt turns into closing the window. The panels decline it here, before
// Qt sees it; the program's own close at quit takes another road and stays.
class DeclineWindowManagerClose final : public QAbstractNativeEventFilter {
public:
    static void watch(IslandPanel *panel)
    {
        static DeclineWindowManagerClose *filter = [] {
            auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
            if (!connection)
                return static_cast<DeclineWindowManagerClose *>(nullptr);
            auto *made = new DeclineWindowManagerClose(connection);
            qGuiApp->installNativeEventFilter(made);
            return made;
        }();
        if (!filter)
            return;
        filter->m_panels.append(panel);
        QObject::connect(panel, &QObject::destroyed, qGuiApp,
                         [panel] { filter->m_panels.removeAll(static_cast<QWindow *>(panel)); });
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *request = reinterpret_cast<const xcb_client_message_event_t *>(event);
        if (request->format != 32 || request->type != m_protocols || request->data.data32[0] != m_deleteWindow)
            return false;
        return std::any_of(m_panels.begin(), m_panels.end(), [&](QWindow *panel) {
            return panel->handle() && quint32(panel->winId()) == request->window;
        });
    }

private:
    explicit DeclineWindowManagerClose(xcb_connection_t *connection)
    {
        const auto intern = [connection](const char *name) {
            return xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
        };
        const xcb_intern_atom_cookie_t protocols = intern("WM_PROTOCOLS");
        const xcb_intern_atom_cookie_t deleteWindow = intern("WM_DELETE_WINDOW");
        const auto atom = [connection](xcb_intern_atom_cookie_t cookie) {
            xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
            const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return value;
        };
        m_protocols = atom(protocols);
        m_deleteWindow = atom(deleteWindow);
    }

    xcb_atom_t m_protocols = XCB_ATOM_NONE;
    xcb_atom_t m_deleteWindow = XCB_ATOM_NONE;
    QList<QWindow *> m_panels;
};
} // namespace

IslandPanel::IslandPanel(QQmlEngine *engine, EwmhConnection *ewmh) : QQuickView(engine, nullptr), m_ewmh(ewmh)
{
    // The island's views use controls from other folders of the Corvane module.
    QmlModules::addTo(*this->engine());
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setColor(Qt::transparent);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTitle(QStringLiteral("Corvane"));
    resize(220, 40);
    DeclineWindowManagerClose::watch(this);
    m_riseAgain.setSingleShot(true);
    m_riseAgain.setTimerType(Qt::PreciseTimer);
    connect(&m_riseAgain, &QTimer::timeout, this, &IslandPanel::riseAboveDocks);
    if (m_ewmh)
        connect(m_ewmh, &EwmhConnection::clientStackingChanged, this, &IslandPanel::riseAboveDocks);
    // A menu that closes gives the keyboard back to the control it took it from:
    // the island keeps the keyboard.
    PopupFocusReturn::follow(*this);
}

IslandPanel::~IslandPanel()
{
    // The window's own teardown moves the focus as it deletes its items, after
    // this part of the panel is gone.
    PopupFocusReturn::stopFollowing(*this);
}

void IslandPanel::riseAboveDocks()
{
    if (!isVisible() || !isExposed() || m_ewmh->docksAbove(quint32(winId())).isEmpty())
        return;
    const qint64 now = monotonicMs();
    while (!m_risesOverDocks.isEmpty() && now - m_risesOverDocks.constFirst() >= kRiseSpanMs)
        m_risesOverDocks.removeFirst();
    if (m_risesOverDocks.size() >= kRisesPerSpan) {
        // Held back, not dropped: nothing else may change the stacking for a
        // long while, and the panel would stay under the dock until then.
        if (!m_riseAgain.isActive())
            m_riseAgain.start(int(m_risesOverDocks.constFirst() + kRiseSpanMs - now));
        return;
    }
    m_risesOverDocks.append(now);
    raise();
    sendQueuedChanges();
}

void IslandPanel::showOnTop()
{
    show();
    raise();
}

void IslandPanel::hideEvent(QHideEvent *event)
{
    QQuickView::hideEvent(event);
    // The window manager forgets a withdrawn window's states; apply them again on the next show.
    m_statesApplied = false;
}

void IslandPanel::exposeEvent(QExposeEvent *event)
{
    QQuickView::exposeEvent(event);
    // Exposed means managed and mapped: now the window manager takes state requests.
    if (isExposed() && !m_statesApplied && m_ewmh) {
        m_statesApplied = true;
        m_ewmh->applyPanelStates(quint32(winId()));
        if (m_inputRegionSet)
            m_ewmh->setInputRegion(quint32(winId()), m_inputRegion);
    }
}

void IslandPanel::setAcceptsFocus(bool accepts)
{
    if (accepts == acceptsFocus())
        return;
    setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    if (accepts)
        takeKeyboard();
}

void IslandPanel::takeKeyboard()
{
    m_keyboardGivenBack = false;
    // Qt asks as an application with the newest event's time, which a window
    // manager that prevents focus stealing refuses while another window is
    // active; the click into the field is the user's request.
    if (m_ewmh && isVisible()) {
        const std::optional<quint32> active = m_ewmh->activeWindow();
        if (active == quint32(winId()))
            return;
        m_keyboardReturnsTo = active;
        m_ewmh->activateForUser(quint32(winId()), m_lastUserTime);
    } else {
        requestActivate();
    }
}

bool IslandPanel::acceptsFocus() const
{
    return !flags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

void IslandPanel::releaseKeyboardFocus()
{
    // Asked also on every placement, before a field's editing may have begun: the
    // window to return to is kept until the panel has the keyboard to give.
    if (!isActive() || !m_ewmh || m_keyboardGivenBack)
        return;
    // Qt learns that another window became active only when it reads that event:
    // a click on another window just before must not be undone by handing back.
    if (m_ewmh->activeWindow() != quint32(winId()))
        return;
    const std::optional<quint32> previous = std::exchange(m_keyboardReturnsTo, std::nullopt);
    m_keyboardGivenBack = true;
    // Handed back as the user's action: the key or click that ended the editing.
    if (previous && m_ewmh->isViewable(*previous))
        m_ewmh->activateForUser(*previous, m_lastUserTime);
    else
        m_ewmh->releaseFocus();
}

void IslandPanel::setInputRegion(const QRegion &region)
{
    if (m_inputRegionSet && region == m_inputRegion)
        return;
    m_inputRegion = region;
    m_inputRegionSet = true;
    if (m_ewmh)
        m_ewmh->setInputRegion(quint32(winId()), region);
}

void IslandPanel::sendQueuedChanges()
{
    // The offscreen platform answers as an X11 application without a connection.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        xcb_flush(connection);
}

bool IslandPanel::event(QEvent *event)
{
    if (event->type() == QEvent::FocusOut)
        m_keyboardGivenBack = false;
    // On X11 an event's timestamp is the server time.
    if (event->type() == QEvent::KeyPress)
        m_lastUserTime = quint32(static_cast<QKeyEvent *>(event)->timestamp());
    if (event->type() != QEvent::MouseButtonPress)
        return QQuickView::event(event);
    m_lastUserTime = quint32(static_cast<QMouseEvent *>(event)->timestamp());
    // Told before the press is handled: a press that opens the island is not one into the open island.
    Q_EMIT pressed();
    const bool handled = QQuickView::event(event);
    // Qt Quick gives no item active focus in a window without the keyboard, so a
    // text field pressed here cannot start editing (and ask for the keyboard)
    // while another window is active: ask for it on the press itself.
    if (!isActive() && focusedItemTakesText())
        setAcceptsFocus(true);
    return handled;
}

bool IslandPanel::focusedItemTakesText() const
{
    QQuickItem *item = contentItem();
    while (item && item->scopedFocusItem())
        item = item->scopedFocusItem();
    return item && item != contentItem() && item->flags().testFlag(QQuickItem::ItemAcceptsInputMethod);
}

bool IslandPanel::popupHasKeyboard() const
{
    return PopupFocusReturn::inPopup(activeFocusItem());
}

bool IslandPanel::controlHasKeyboard() const
{
    const QQuickItem *item = activeFocusItem();
    return isActive() && item && item != contentItem() && item != rootObject() && !PopupFocusReturn::inPopup(item);
}

void IslandPanel::keyPressEvent(QKeyEvent *event)
{
    // An open menu takes the keys, Escape too: it closes the menu, not the island.
    if (event->key() == Qt::Key_Escape && popupHasKeyboard()) {
        QQuickView::keyPressEvent(event);
        event->accept();
        return;
    }
    // A popover that never took the keyboard (the calendar's panels) goes first.
    if (event->key() == Qt::Key_Escape && PopupFocusReturn::closeTopmostPopup(*this)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape belongs to the island, also when nothing handles it.
        if (onEscape)
            onEscape();
        event->accept();
        return;
    }
    QQuickView::keyPressEvent(event);
}
