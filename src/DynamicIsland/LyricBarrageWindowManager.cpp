/*
 * Keeps the two lyric windows in step with the settings, the playing track and the screens. Change
 * signals lead to a delayed sync(), which works out the wanted state afresh, so it does not matter
 * which signal came or how many. A window is made when first needed and afterwards only hidden,
 * placed and shown again. Placement and dragging both calculate with y up and flip at one common
 * reference bottom, so an origin saved after a drag means the same place to the next placement.
 * Nothing happens before attach() has supplied the state.
 */
#include "DynamicIsland/LyricBarrageWindowManager.h"

#include "DynamicIsland/IslandPanel.h"
#include "Foundation/Logging/TulnLog.h"
#include "Services/Island/LyricPanePlacement.h"
#include "Services/Music/MusicNowPlayingStore.h"
#include "Stores/AppSettings.h"
#include "Stores/AppState.h"

#include <QQmlEngine>

namespace {
using namespace std::chrono_literals;

constexpr auto syncDebounce = 120ms;

// Position and size are rounded separately, so a fractional position cannot change the size by a
// pixel.
QRect toRect(const QRectF &r)
{
    return {qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height())};
}
} // namespace

LyricBarrageWindowManager::LyricBarrageWindowManager(Environment environment, QObject *parent)
    : QObject(parent), m_env(std::move(environment))
{
    // Later calls use the window system without a null check, so it has to outlive this object as
    // well as be set.
    Q_ASSERT(m_env.windowSystem);
}

LyricBarrageWindowManager::~LyricBarrageWindowManager()
{
    // The scheduled work captures this object and must not run once it is gone.
    if (m_pendingSync)
        m_pendingSync->cancel();
}

void LyricBarrageWindowManager::attach(AppState *appState)
{
    // The connections come from several senders, so they are kept one by one; dropping them first
    // keeps a second attach from doubling the signals. With a null state it ends there, and a pass
    // still pending finds no state and does nothing.
    for (const QMetaObject::Connection &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_appState = appState;
    if (!appState)
        return;
    AppSettings *s = &appState->settings();
    // A braced list needs one common type, so only signals with the same signature can join it.
    for (auto signal : {&AppSettings::lyricsDanmakuChanged, &AppSettings::lyricsShowTranslationChanged,
                        &AppSettings::lyricsArtworkBackdropChanged, &AppSettings::lyricsPaneSideChanged,
                        &AppSettings::lyricsPanePositionLockedChanged, &AppSettings::lyricsPaneHasCustomOriginChanged,
                        &AppSettings::lyricsPaneOriginXChanged, &AppSettings::lyricsPaneOriginYChanged,
                        &AppSettings::lyricsCinemaModeChanged, &AppSettings::aiPaneEnabledChanged,
                        &AppSettings::aiPaneSideChanged, &AppSettings::enabledModulesChanged})
        m_connections << connect(s, signal, this, &LyricBarrageWindowManager::scheduleSync);
    if (MusicNowPlayingStore *music = appState->music()) {
        // The panels show while there is a line: they follow it, not only the polls.
        for (auto signal : {&MusicNowPlayingStore::isIdleChanged, &MusicNowPlayingStore::currentLyricLineChanged})
            m_connections << connect(music, signal, this, &LyricBarrageWindowManager::scheduleSync);
        // Both track properties are computed from the store when read; nothing is cached here, so
        // passing on the change signal is enough.
        m_connections << connect(music, &MusicNowPlayingStore::lyricsChanged, this,
                                 &LyricBarrageWindowManager::trackHasTranslationChanged);
        m_connections << connect(music, &MusicNowPlayingStore::nowPlayingChanged, this,
                                 &LyricBarrageWindowManager::trackLineChanged);
    }
    // A new screen arrangement places both windows again at once.
    m_connections << connect(m_env.windowSystem, &WindowSystem::screensChanged, this, [this] {
        // Placement comes first in the condition, so a hidden panel is moved too; raising needs
        // both a new frame and a visible window.
        if (reposition(false) && m_panel && m_panel->isVisible())
            m_panel->raise();
        if (repositionCinema() && m_cinemaPanel && m_cinemaPanel->isVisible())
            m_cinemaPanel->raise();
    });
    sync();
    // A subscriber hears the current values too: one more pass follows.
    scheduleSync();
    Q_EMIT trackHasTranslationChanged();
    Q_EMIT trackLineChanged();
}

void LyricBarrageWindowManager::scheduleSync()
{
    if (!m_appState)
        return;
    // The wait starts again with each call: signals at 0, 50 and 100 ms give one sync at 220 ms.
    if (m_pendingSync)
        m_pendingSync->cancel();
    m_pendingSync = m_appState->clock().schedule(syncDebounce, this, [this] {
        // Cleared before the pass, so a signal that sync() itself sets off schedules a new one
        // instead of cancelling the work now running.
        m_pendingSync.reset();
        sync();
    });
}

QString LyricBarrageWindowManager::resolvedSide(const AppSettings &settings)
{
    return LyricPanePlacement::resolvedSide(settings.lyricsPaneSide(), settings.aiPaneEnabled(), settings.aiPaneSide());
}

bool LyricBarrageWindowManager::trackHasTranslation() const
{
    const MusicNowPlayingStore *music = m_appState ? m_appState->music() : nullptr;
    return music && music->lyrics().hasTranslation();
}

QString LyricBarrageWindowManager::trackLine() const
{
    const MusicNowPlayingStore *music = m_appState ? m_appState->music() : nullptr;
    if (!music)
        return {};
    return music->nowPlaying().title + QStringLiteral(" · ") + music->nowPlaying().artist;
}

void LyricBarrageWindowManager::sync()
{
    if (!m_appState)
        return;
    const AppSettings &s = m_appState->settings();
    const MusicNowPlayingStore *music = m_appState->music();
    // Shared by both windows, which differ only in the cinema setting below, so one pass leaves at
    // most one of them up. The null check has to stand before the calls on the store.
    const bool wanted = s.lyricsDanmaku() && s.isModuleOn(IslandModuleID::musicStream) && music && !music->isIdle() &&
                        !music->currentLyricLine().isEmpty();

    if (wanted && !s.lyricsCinemaMode()) {
        ensurePanel();
        // Locking changes no geometry, so the input shape is set on each pass here and not left to
        // reposition(), which sets it only after a new frame.
        applyMousePolicy();
        // Placed before it is shown, so the panel does not first appear at the provisional frame
        // it was made with.
        const bool moved = reposition(false);
        orderFront(*m_panel, moved, false);
    } else if (m_panel) {
        m_panel->hide();
    }

    if (wanted && s.lyricsCinemaMode()) {
        ensureCinemaPanel();
        const bool moved = repositionCinema();
        orderFront(*m_cinemaPanel, moved, true);
    } else if (m_cinemaPanel) {
        m_cinemaPanel->hide();
    }
}

void LyricBarrageWindowManager::orderFront(IslandPanel &window, bool placedAnew, bool takeFocus)
{
    // Raised only when it appears or moved: a sync with nothing new leaves the
    // stacking to the user (every poll of the store leads to a sync).
    if (window.isVisible() && !placedAnew)
        return;
    // A visible window that was moved comes through here too, so the cinema panel then asks for
    // the focus again.
    window.showOnTop();
    if (takeFocus)
        window.requestActivate();
}

std::unique_ptr<IslandPanel> LyricBarrageWindowManager::makeWindow(const QString &title, const QString &source,
                                                                   bool acceptsFocus)
{
    auto window = std::make_unique<IslandPanel>(m_env.engine, m_env.ewmh, m_appState->clock());
    window->setTitle(title);
    window->setFlag(Qt::WindowDoesNotAcceptFocus, !acceptsFocus);
    // Has to come before setSource(), which creates the root object with these values.
    window->setInitialProperties({
        {QStringLiteral("music"), QVariant::fromValue(m_appState->music())},
        {QStringLiteral("settings"), QVariant::fromValue(&m_appState->settings())},
        {QStringLiteral("manager"), QVariant::fromValue(this)},
    });
    window->setSource(QUrl(source));
    // A failed load is only logged and the window is returned all the same: callers can
    // dereference it, and later syncs do not try the load again.
    for (const QQmlError &error : window->errors())
        TulnLog::island().error(QStringLiteral("Lyric view failed to load: %1").arg(error.toString()));
    return window;
}

void LyricBarrageWindowManager::ensurePanel()
{
    if (m_panel || !m_appState)
        return;
    m_panel = makeWindow(QStringLiteral("Corvane 桌面歌词"),
                         QStringLiteral("qrc:/qt/qml/Corvane/DynamicIsland/LyricKTVView.qml"), false);
    // Holds until the first placement, and stays when there is no screen to place the panel on.
    m_panel->setGeometry(0, 0, 440, 220);
}

void LyricBarrageWindowManager::applyMousePolicy()
{
    if (!m_panel || !m_appState)
        return;
    // Locked: an empty input shape, every click reaches the window below.
    const bool locked = m_appState->settings().lyricsPanePositionLocked();
    // Unlocked, the region is the whole window in its own coordinates. It is built from the
    // current size, so it has to be set again after a resize.
    m_panel->setInputRegion(locked ? QRegion() : QRegion(QRect(QPoint(0, 0), m_panel->size())));
}

std::optional<ScreenInfo> LyricBarrageWindowManager::mainScreen() const
{
    // An unset callback and one that returns nothing both fall through to the primary screen,
    // which may be missing as well, so callers check the result.
    if (m_env.mainScreen)
        if (auto screen = m_env.mainScreen())
            return screen;
    return m_env.windowSystem->primaryScreen();
}

std::optional<ScreenInfo> LyricBarrageWindowManager::screenAt(const QRect &frame) const
{
    // The centre decides, so a panel across two screens belongs to one of them; in a gap between
    // screens there is none.
    for (const ScreenInfo &screen : m_env.windowSystem->screens())
        if (screen.geometry.contains(frame.center()))
            return screen;
    return std::nullopt;
}

double LyricBarrageWindowManager::referenceBottom() const
{
    // The same screen is used wherever the panel is, or stored origins would shift with it. For a
    // 1080 high screen at the origin this is 1080, one more than QRect::bottom() gives, so a panel
    // whose lower edge is at 1020 lies 60 above it.
    for (const ScreenInfo &screen : m_env.windowSystem->screens())
        if (screen.geometry.contains(QPoint(0, 0)))
            return screen.geometry.y() + screen.geometry.height();
    const auto main = mainScreen();
    return main ? main->geometry.y() + main->geometry.height() : 0;
}

bool LyricBarrageWindowManager::setFrame(IslandPanel &window, const QRect &frame)
{
    // Compared with where the window really is: the window manager may have moved it.
    if (window.geometry() == frame)
        return false;
    window.setGeometry(frame);
    return true;
}

bool LyricBarrageWindowManager::reposition(bool forceDefault)
{
    const auto screen = mainScreen();
    if (!m_panel || !screen || !m_appState)
        return false;
    const AppSettings &s = m_appState->settings();
    const MusicNowPlayingStore *music = m_appState->music();
    const double bottom = referenceBottom();
    LyricPanePlacement::Inputs inputs;
    inputs.lyricsPaneSide = s.lyricsPaneSide();
    inputs.aiPaneEnabled = s.aiPaneEnabled();
    inputs.aiPaneSide = s.aiPaneSide();
    // Depends on the current line, so the frame may differ from one line to the next while the
    // settings stay the same.
    inputs.tall = s.lyricsShowTranslation() && music && !music->currentLyricTranslation().isEmpty();
    inputs.hasCustomOrigin = s.lyricsPaneHasCustomOrigin();
    inputs.customOrigin = QPointF(s.lyricsPaneOriginX(), s.lyricsPaneOriginY());
    // The available area leaves out docks and bars; the cinema panel takes the full geometry
    // instead. Both flips in this method must use the same bottom, or the panel would land shifted
    // by the difference.
    const QRectF visible = LyricPanePlacement::flipped(QRectF(screen->availableGeometry), bottom);
    const QRect frame =
        toRect(LyricPanePlacement::flipped(LyricPanePlacement::panelFrame(inputs, visible, forceDefault), bottom));
    const bool changed = setFrame(*m_panel, frame);
    if (changed)
        applyMousePolicy();
    return changed;
}

void LyricBarrageWindowManager::ensureCinemaPanel()
{
    if (m_cinemaPanel || !m_appState)
        return;
    m_cinemaPanel = makeWindow(QStringLiteral("Corvane 影院歌词"),
                               QStringLiteral("qrc:/qt/qml/Corvane/DynamicIsland/LyricCinemaView.qml"), true);
    const auto screen = mainScreen();
    m_cinemaPanel->setGeometry(screen ? screen->geometry : QRect(0, 0, 1280, 800));
    // Escape reaches this window, which has the focus while it is up: no key grab.
    m_cinemaPanel->onEscape = [self = QPointer<LyricBarrageWindowManager>(this)] {
        // Only the setting changes here; its signal schedules the sync that hides the window, so
        // setting and window stay in agreement.
        if (self && self->m_appState)
            self->m_appState->settings().setLyricsCinemaMode(false);
    };
}

bool LyricBarrageWindowManager::repositionCinema()
{
    const auto screen = mainScreen();
    if (!m_cinemaPanel || !screen)
        return false;
    return setFrame(*m_cinemaPanel, screen->geometry);
}

void LyricBarrageWindowManager::handleDrag(qreal width, qreal height)
{
    if (!m_panel || !m_appState || m_appState->settings().lyricsPanePositionLocked())
        return;
    const double bottom = referenceBottom();
    const QRectF frameUp = LyricPanePlacement::flipped(QRectF(m_panel->geometry()), bottom);
    // The view reports the whole translation since the drag began, so it is added to the origin
    // kept from the first call. From x 100, reports of 5 and then 12 lead to 105 and 112, not 117.
    if (!m_dragStartOrigin)
        m_dragStartOrigin = frameUp.topLeft();
    QPointF origin = LyricPanePlacement::draggedOrigin(*m_dragStartOrigin, QSizeF(width, height));
    // Kept on the panel's own screen while dragging; placement later measures the main screen.
    auto screen = screenAt(m_panel->geometry());
    // Reached when the panel's centre lies on no screen; without a main screen either, the origin
    // stays unclamped.
    if (!screen)
        screen = mainScreen();
    if (screen)
        origin = LyricPanePlacement::clampedOrigin(
            origin, frameUp.size(), LyricPanePlacement::flipped(QRectF(screen->availableGeometry), bottom));
    // The size stays as it was, so the input shape still fits and is not set again.
    setFrame(*m_panel, toRect(LyricPanePlacement::flipped(QRectF(origin, frameUp.size()), bottom)));
}

void LyricBarrageWindowManager::persistDragOrigin()
{
    if (m_panel && m_appState && !m_appState->settings().lyricsPanePositionLocked()) {
        // Read back from the window, so what is saved is the clamped and rounded place where the
        // panel really is, not the last translation.
        const QRectF frameUp = LyricPanePlacement::flipped(QRectF(m_panel->geometry()), referenceBottom());
        m_appState->settings().saveLyricsPaneOrigin(frameUp.x(), frameUp.y());
    }
    // Outside the condition, so a drag cut short by locking the position also forgets its start;
    // the next drag would otherwise jump back to it.
    m_dragStartOrigin.reset();
}
