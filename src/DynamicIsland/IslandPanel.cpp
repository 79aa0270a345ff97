#include "DynamicIsland/IslandPanel.h"

#include "Platform/WindowSystem/EwmhConnection.h"
#include "Views/PopupFocusReturn.h"
#include "Views/QmlModules.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>
#include <utility>

namespace {
// A dock that restacks itself over whatever rises above it would take turns
// with the panel for good: the panel rises at most this often.
constexpr int kRisesPerSpan = 3;
constexpr qint64 kRiseSpanMs = 2000;
} // namespace

IslandPanel::IslandPanel(QQmlEngine *engine, EwmhConnection *ewmh, Clock &clock)
    : QQuickView(engine, nullptr), m_ewmh(ewmh), m_clock(clock)
{
    // The island's views use controls from other folders of the Corvane module.
    QmlModules::addTo(*this->engine());
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setColor(Qt::transparent);
    setResizeMode(QQuickView::SizeRootObjectToView);
    setTitle(QStringLiteral("Corvane"));
    resize(220, 40);
    EwmhConnection::declineCloseRequests(this);
    if (m_ewmh)
        connect(m_ewmh, &EwmhConnection::clientStackingChanged, this, &IslandPanel::riseAboveDocks);
    // A menu that closes gives the keyboard back to the control it took it from:
    // the island keeps the keyboard.
    PopupFocusReturn::follow(*this);
    connect(this, &QQuickView::statusChanged, this, &IslandPanel::placeRootItem);
    connect(contentItem(), &QQuickItem::childrenChanged, this, &IslandPanel::placeOverlay);
}

IslandPanel::~IslandPanel()
{
    // The window's own teardown moves the focus and changes the content item's
    // children as it deletes its items, after this part of the panel is gone.
    PopupFocusReturn::stopFollowing(*this);
    disconnect(contentItem(), nullptr, this, nullptr);
}

void IslandPanel::riseAboveDocks()
{
    if (!isVisible() || !isExposed() || m_ewmh->docksAbove(quint32(winId())).isEmpty())
        return;
    const qint64 now = m_clock.monotonicMs();
    while (!m_risesOverDocks.isEmpty() && now - m_risesOverDocks.constFirst() >= kRiseSpanMs)
        m_risesOverDocks.removeFirst();
    if (m_risesOverDocks.size() >= kRisesPerSpan) {
        // Held back, not dropped: nothing else may change the stacking for a
        // long while, and the panel would stay under the dock until then.
        if (!m_riseAgain || !m_riseAgain->isPending())
            m_riseAgain = m_clock.schedule(std::chrono::milliseconds(m_risesOverDocks.constFirst() + kRiseSpanMs - now),
                                           this, [this] { riseAboveDocks(); });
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
        // Grown by a morph, the window shows nothing of what lies behind it
        // before its next frame is drawn.
        m_ewmh->keepUnpaintedDark(quint32(winId()));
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

void IslandPanel::setContentRect(const QRect &rect)
{
    if (m_contentRect == rect)
        return;
    m_contentRect = rect;
    placeRootItem();
}

void IslandPanel::resizeEvent(QResizeEvent *event)
{
    QQuickWindow::resizeEvent(event);
    placeRootItem();
}

void IslandPanel::placeRootItem()
{
    // The scene (the root item, and the popups and tooltips over it, which keep
    // within the content item) lies in the content's place; the rest of the
    // window shows nothing.
    const QRect place = m_contentRect.value_or(QRect(QPoint(0, 0), size()));
    contentItem()->setPosition(place.topLeft());
    contentItem()->setSize(place.size());
    if (QQuickItem *root = rootObject())
        root->setSize(place.size());
    placeOverlay();
}

void IslandPanel::placeOverlay()
{
    // Qt Quick Controls place their popups in the window's overlay, a child of
    // the content item, at positions reckoned from the window's corner: it
    // stays there, the whole window in size, whatever the scene's place. It
    // takes its place again whenever the content item changes, and is made with
    // the first popup.
    for (QQuickItem *child : contentItem()->childItems())
        if (child->inherits("QQuickOverlay")) {
            child->setPosition(-contentItem()->position());
            child->setSize(size());
        }
}

void IslandPanel::sendQueuedChanges()
{
    EwmhConnection::sendQueuedWindowChanges();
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
