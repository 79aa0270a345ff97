#include "DynamicIsland/IslandWindowController.h"

#include "Services/Settings/IslandSettingsNotice.h"

#include "DynamicIsland/IslandCompactFace.h"
#include "DynamicIsland/IslandExpandedViewModel.h"
#include "DynamicIsland/IslandPanel.h"
#include "DynamicIsland/IslandRootViewModel.h"
#include "DynamicIsland/IslandTopFusedShape.h"
#include "Foundation/Logging/TulnLog.h"
#include "Platform/MemoryPressure/MappedFontPages.h"
#include "Platform/WindowSystem/EwmhConnection.h"
#include "Services/Island/IslandPerformance.h"
#include "Services/IslandModules/IslandModuleLayout.h"
#include "Services/Policies/IslandDisplayPolicy.h"
#include "Stores/PomodoroEngine.h"
#include "Theme/IslandTheme.h"
#include "Views/QmlModules.h"
#include "Views/QuickMemory.h"

#include <QQmlComponent>
#include <QQmlEngine>

#include <unistd.h>

namespace {
using namespace std::chrono_literals;

QRect toRect(const QRectF &r)
{
    return {qRound(r.x()), qRound(r.y()), qRound(r.width()), qRound(r.height())};
}

// The window system reports the leave of a resize a little after the frame
// changed; until then a leave may still come from it.
constexpr auto ownResizeEcho = 300ms;
// After the pill's first frame: the start's own work (services, polls, tray) goes first.
constexpr auto prepareShellAfterFirstFrame = 1s;

bool within(const QRect &a, const QRect &b, int tolerance)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance &&
           std::abs(a.width() - b.width()) <= tolerance && std::abs(a.height() - b.height()) <= tolerance;
}
} // namespace

IslandWindowController::IslandWindowController(AppState &appState, Environment env, QObject *parent)
    : QObject(parent), m_appState(appState), m_settings(appState.settings()), m_windowSystem(*env.windowSystem),
      m_ewmh(env.ewmh), m_clock(env.clock ? *env.clock : Clock::system()), m_engine(env.engine),
      m_ownPid(env.ownPid ? env.ownPid : qint32(::getpid())), m_pomodoro(env.pomodoro),
      m_animator([this](const QRectF &frame) {
          // The last frame is applied after the animator stopped: the window takes it.
          if (m_animator.isRunning())
              applyMorphStep(toRect(frame));
          else
              applyFrameNow(toRect(frame));
      })
{
    m_settings.resetIslandToLaunchCompact();
    buildPanel();
    observe();
    m_appState.setMorphDriver(this);
}

IslandWindowController::~IslandWindowController()
{
    m_animator.cancel();
    m_appState.setMorphDriver(nullptr);
}

void IslandWindowController::later(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

QUrl IslandWindowController::rootViewUrl()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Corvane/DynamicIsland/IslandRootView.qml"));
}

std::unique_ptr<QQmlComponent> IslandWindowController::preloadRootView(QQmlEngine &engine)
{
    QmlModules::addTo(engine);
    return std::make_unique<QQmlComponent>(&engine, rootViewUrl(), QQmlComponent::Asynchronous);
}

void IslandWindowController::buildPanel()
{
    m_root = new IslandRootViewModel(m_appState, m_clock, this);
    m_compact = new IslandCompactModel(this);
    m_expanded = new IslandExpandedViewModel(m_appState, m_pomodoro, this);
    m_panel = std::make_unique<IslandPanel>(m_engine, m_ewmh, m_clock);
    m_panel->setInitialProperties({
        {QStringLiteral("appState"), QVariant::fromValue(&m_appState)},
        {QStringLiteral("settings"), QVariant::fromValue(&m_settings)},
        {QStringLiteral("root"), QVariant::fromValue(m_root)},
        {QStringLiteral("compact"), QVariant::fromValue(m_compact)},
        {QStringLiteral("shell"), QVariant::fromValue(m_expanded)},
        {QStringLiteral("pomodoro"), QVariant::fromValue(static_cast<QObject *>(m_pomodoro))},
    });
    m_frame = m_panel->geometry();
    // The open island's shell is built ahead, so that the first hover grows the
    // island after its delay instead of after loading every view it shows.
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = connect(
        m_panel.get(), &QQuickWindow::frameSwapped, this,
        [this, firstFrame] {
            disconnect(*firstFrame);
            m_clock.schedule(prepareShellAfterFirstFrame, this, [this] { m_root->prepareShell(); });
        },
        Qt::QueuedConnection);
    // Building the shell read the font files' pages its text needed (mostly the
    // Chinese faces); kept hidden, it needs them again only when it is drawn, and
    // the first draw reads them back from the page cache. The strip's places are
    // made a turn or more after the shell and read more: they go once the build
    // has settled.
    connect(m_root, &IslandRootViewModel::shellBuilt, this, [this] {
        m_clock.schedule(settleAfterShellBuilt, this, [this] {
            if (!m_root->shouldMountExpanded())
                MappedFontPages::drop();
        });
    });
    m_panel->setSource(rootViewUrl());
    for (const QQmlError &error : m_panel->errors())
        TulnLog::island().error(QStringLiteral("Island view failed to load: %1").arg(error.toString()));
    m_root->setWindowProbe({[this] { return m_windowSystem.pointerPosition(); },
                            [this](QPoint point) { return uncoveredByOwnResize(point); },
                            [this](QPoint point) {
                                return m_panel->isVisible() &&
                                       m_panel->inputRegion().contains(point - m_panel->position());
                            }});
    m_panel->onEscape = [self = QPointer<IslandWindowController>(this)] {
        if (self && self->m_settings.islandExpanded())
            self->m_appState.performIslandEvent(IslandExpandEvent::clickToggle());
    };
    reposition(false);
}

void IslandWindowController::observe()
{
    AppSettings *s = &m_settings;
    connect(s, &AppSettings::islandEnabledChanged, this, [this] {
        if (m_settings.islandEnabled()) {
            show();
        } else {
            m_appState.setIslandExpandImminent(false);
            m_panel->hide();
        }
    });
    connect(&IslandSettingsNotice::defaultCenter(), &IslandSettingsNotice::tulnIslandSettingsChanged, this,
            &IslandWindowController::show, Qt::QueuedConnection);
    // Placement follows on a later pass, never inside the call that published the change.
    for (auto signal : {&AppSettings::islandExpandedChanged, &AppSettings::islandWidthOffsetChanged,
                        &AppSettings::islandHeightOffsetChanged})
        connect(s, signal, this, &IslandWindowController::expandedStateChanged, Qt::QueuedConnection);
    // The controller's own reset to home is placed by the step that made it: the
    // flag is read as the mode changes, the placement follows on a later pass.
    connect(&m_appState, &AppState::islandPanelModeChanged, this, [this] {
        if (m_suppressPanelModeReposition)
            return;
        later([this] {
            // A collapse morph places the island as it ends (the mode goes back to home then).
            if (!m_appState.islandCollapseMorphing())
                reposition(m_settings.islandExpanded());
        });
    });
    for (auto signal : {&AppSettings::enabledModulesChanged, &AppSettings::customIconsEnabledChanged,
                        &AppSettings::leftIconChanged, &AppSettings::rightIconChanged})
        connect(s, signal, this, &IslandWindowController::repositionOrDefer, Qt::QueuedConnection);
    for (auto signal : {&AppSettings::backgroundStyleChanged, &AppSettings::hideOnFullscreenChanged,
                        &AppSettings::multiDisplayStrategyChanged})
        connect(
            s, signal, this, [this] { reposition(false); }, Qt::QueuedConnection);
    connect(
        &m_windowSystem, &WindowSystem::screensChanged, this, [this] { reposition(false); }, Qt::QueuedConnection);
    connect(&m_windowSystem, &WindowSystem::currentDesktopChanged, this,
            &IslandWindowController::handleActiveSpaceChanged, Qt::QueuedConnection);
    // A window going full screen, or another one coming to the front, changes the
    // full-screen rule's answer; look again (the cached list would hide it).
    const auto frontChanged = [this] {
        m_cachedWindowList.reset();
        repositionOrDefer();
    };
    connect(&m_windowSystem, &WindowSystem::activeWindowChanged, this, frontChanged, Qt::QueuedConnection);
    connect(&m_windowSystem, &WindowSystem::activeWindowFullScreenChanged, this, frontChanged, Qt::QueuedConnection);
    for (auto signal : {&AppState::islandTextEditingChanged, &AppState::islandMenuOpenChanged})
        connect(&m_appState, signal, this, &IslandWindowController::syncPanelKeyPolicy, Qt::QueuedConnection);
    // The keyboard moving between the island's own controls (Tab) keeps it with
    // the island; moving off them, or to another window, lets it go.
    connect(m_panel.get(), &QQuickWindow::activeFocusItemChanged, this, &IslandWindowController::syncPanelKeyPolicy,
            Qt::QueuedConnection);
    connect(m_panel.get(), &QWindow::activeChanged, this, &IslandWindowController::syncPanelKeyPolicy,
            Qt::QueuedConnection);
    // In click mode the pointer never closes the open island: a click into it
    // takes the keyboard (again, after the user went to another window), so that
    // Escape can; the keyboard goes back when the island closes.
    connect(m_panel.get(), &IslandPanel::pressed, this, [this] {
        if (!m_settings.islandExpanded() || m_settings.expandModeKind() == IslandExpand::Mode::hover)
            return;
        m_keyboardTakenByClick = true;
        if (m_panel->acceptsFocus())
            m_panel->takeKeyboard();
        else
            syncPanelKeyPolicy();
    });
    later([this] {
        reposition(false);
        syncPanelKeyPolicy();
    });
    // The open island's cards are unmounted a while after it closed (what they
    // show lives in the stores and settings); what they leave behind (script
    // garbage, their compiled components, textures and glyph caches, decoded
    // images, freed heap) goes once the island has stayed closed a moment more.
    connect(m_root, &IslandRootViewModel::shouldMountExpandedChanged, this, [this] {
        if (m_root->shouldMountExpanded())
            return;
        m_clock.schedule(releaseAfterUnmount, this, [this] {
            if (m_root->shouldMountExpanded())
                return;
            QuickMemory::giveBack(*m_panel->engine(), *m_panel);
            trimAfterFontSweeps(fontSweepTrims);
        });
    });
}

void IslandWindowController::trimAfterFontSweeps(int left)
{
    if (m_nextTrim)
        m_nextTrim->cancel();
    if (left <= 0)
        return;
    m_nextTrim = m_clock.schedule(trimAfterFontSweep, this, [this, left] {
        // Opened again: its next close gives back and trims anew.
        if (m_root->shouldMountExpanded())
            return;
        QuickMemory::trimHeap();
        // The closed pill laying out its text again after a sweep reads some
        // font pages back (character maps of the faces it falls back to).
        MappedFontPages::drop();
        trimAfterFontSweeps(left - 1);
    });
}

void IslandWindowController::expandedStateChanged()
{
    const bool expanded = m_settings.islandExpanded();
    TulnLog::island().debug(QStringLiteral("Island expanded state changed"),
                            {{QStringLiteral("expanded"), expanded ? QStringLiteral("true") : QStringLiteral("false")},
                             {QStringLiteral("panel"), m_appState.islandPanelModeName()}});
    if (expanded && !m_appState.islandTextEditing())
        m_panel->releaseKeyboardFocus();
    // The closed island shows no menu, whatever a menu going away with it said,
    // and hands back the keyboard a click into it took.
    if (!expanded) {
        m_appState.setIslandMenuOpen(false);
        m_keyboardTakenByClick = false;
        syncPanelKeyPolicy();
    }
    if (!expanded && m_appState.islandPanelMode() != IslandPanelMode::home) {
        m_suppressPanelModeReposition = true;
        m_appState.setIslandPanelMode(IslandPanelMode::home);
        m_suppressPanelModeReposition = false;
    }
    if (!m_appState.islandCollapseMorphing())
        reposition(expanded);
}

void IslandWindowController::compactInputsChanged()
{
    if (compactWidthInputs && m_placedCompactInputs == compactWidthInputs())
        return;
    repositionOrDefer();
}

void IslandWindowController::repositionOrDefer()
{
    if (m_appState.islandFrameAnimating())
        m_pendingRepositionAfterAnimation = true;
    else
        reposition(false);
}

void IslandWindowController::syncPanelKeyPolicy()
{
    // A text field that edits, or an open menu (its arrows, Return and Escape);
    // while the island is open, also a control the keyboard moved on to, and in
    // click mode the island itself once clicked into.
    // A menu open over the island keeps what the keyboard was held for before it.
    const bool onControl = m_panel->popupHasKeyboard() ? m_appState.islandKeyboardHeld()
                                                       : m_panel->acceptsFocus() && m_panel->controlHasKeyboard();
    const bool held = m_settings.islandExpanded() && (m_keyboardTakenByClick || onControl);
    m_appState.setIslandKeyboardHeld(held);
    const bool takesKeys = m_appState.islandTextEditing() || m_appState.islandMenuOpen() || held;
    m_panel->setAcceptsFocus(takesKeys);
    if (!takesKeys)
        m_panel->releaseKeyboardFocus();
}

void IslandWindowController::show()
{
    if (!m_settings.islandEnabled()) {
        hide();
        return;
    }
    reposition(false);
    m_panel->showOnTop();
    if (m_panel->width() < 2)
        later([this] {
            reposition(false);
            m_panel->showOnTop();
        });
}

void IslandWindowController::hide()
{
    m_appState.setIslandExpandImminent(false);
    m_panel->hide();
}

void IslandWindowController::handleActiveSpaceChanged()
{
    static constexpr auto ignorePolicy = 850ms;
    m_cachedWindowList.reset();
    m_islandPolicyHidden = false;
    m_spaceChangeIgnorePolicyUntil = m_clock.now().addMSecs(ignorePolicy.count());
    cancelFrameAnimation();
    m_appState.abandonIslandTransition();
    if (!m_settings.islandEnabled())
        return;
    reposition(false);
    m_panel->showOnTop();
    m_clock.schedule(200ms, this, [this] {
        if (!m_settings.islandEnabled())
            return;
        m_islandPolicyHidden = false;
        reposition(false);
        m_panel->showOnTop();
    });
    // Once the ignore window is over, apply the full-screen rule that it held back.
    m_clock.schedule(ignorePolicy + 10ms, this, [this] { reposition(false); });
}

std::optional<ScreenInfo> IslandWindowController::targetScreen() const
{
    const auto main = m_windowSystem.primaryScreen();
    const QList<ScreenInfo> screens = m_windowSystem.screens();
    const QString strategy = m_settings.multiDisplayStrategy();
    // With one screen the pointer decides nothing: no round trip to the server
    // (on a start it comes while the window manager maps the island).
    const QPoint pointer =
        IslandDisplayPolicy::pickDependsOnPointer(strategy, screens) ? m_windowSystem.pointerPosition() : QPoint();
    const auto picked = IslandDisplayPolicy::pickScreen(strategy, screens, pointer, main);
    return picked ? picked : main;
}

QRect IslandWindowController::targetFrame(bool expanded, const ScreenInfo &screen) const
{
    QSizeF size;
    if (expanded) {
        const QSizeF home = IslandModuleLayout::homeExpandedSize(m_settings.enabledModules(),
                                                                 IslandPlacement::maxExpandedWidth(screen));
        size = IslandPlacement::expandedSize(m_appState.islandPanelMode(), screen, home);
    } else {
        IslandCompactWidthInputs inputs = compactWidthInputs ? compactWidthInputs() : IslandCompactWidthInputs{};
        inputs.customIconsEnabled = m_settings.customIconsEnabled();
        inputs.hasLeftIcon = m_settings.leftIcon().has_value();
        inputs.hasRightIcon = m_settings.rightIcon().has_value();
        size = {IslandPlacement::compactWidth(inputs), IslandCompactMetrics::compactPanelHitHeight(screen)};
    }
    return toRect(
        IslandPlacement::targetFrame(size, screen, m_settings.islandWidthOffset(), m_settings.islandHeightOffset()));
}

bool IslandWindowController::shouldHideForDisplayPolicy(const ScreenInfo &screen)
{
    const QDateTime now = m_clock.now();
    if (now < m_spaceChangeIgnorePolicyUntil || !m_settings.hideOnFullscreen())
        return false;
    const std::optional<qint32> front = m_windowSystem.activeWindowPid();
    if (!front || *front == m_ownPid)
        return false;
    const qint64 ttlMs = qint64(IslandPerformance::windowListCacheTTL * 1000);
    if (!m_cachedWindowList || m_cachedWindowList->second.msecsTo(now) >= ttlMs)
        m_cachedWindowList = std::make_pair(m_windowSystem.onScreenWindows(), now);
    // The island's own screen: a full-screen window elsewhere must not hide it.
    return IslandDisplayPolicy::frontAppCoversScreen(front, screen.geometry, m_cachedWindowList->first);
}

void IslandWindowController::reposition(bool animated)
{
    if (!m_panel)
        return;
    if (compactWidthInputs)
        m_placedCompactInputs = compactWidthInputs();
    const auto screen = targetScreen();
    const bool wasHidden = m_islandPolicyHidden;
    if (screen && shouldHideForDisplayPolicy(*screen)) {
        if (!wasHidden) {
            m_islandPolicyHidden = true;
            m_panel->hide();
        }
        return;
    }
    m_islandPolicyHidden = false;
    if (!screen)
        return;
    syncPanelKeyPolicy();

    const QRect current = m_frame;
    const bool sizeDiffers =
        std::abs(current.width() - targetFrame(m_settings.islandExpanded(), *screen).width()) > 0 ||
        std::abs(current.height() - targetFrame(m_settings.islandExpanded(), *screen).height()) > 0;
    const bool collapsing = m_appState.islandCollapseMorphing();
    const bool animate = animated && sizeDiffers && m_panel->isVisible() && !ReduceMotion::isEnabled() && !collapsing;
    if (!animate && collapsing) {
        // A placement without animation ends a collapse in flight: finish it now
        // rather than leave the morph flags set with nothing to clear them.
        cancelFrameAnimation();
        m_appState.finishCollapseMorph();
    }
    const bool expanded = m_settings.islandExpanded();
    const QRect target = targetFrame(expanded, *screen);
    const double anchorTop = IslandPlacement::panelOriginY(QRectF(screen->geometry), m_settings.islandHeightOffset());
    placeStage(*screen);
    m_compactHeight = IslandCompactMetrics::compactPanelHitHeight(*screen);
    m_root->setPillHeight(IslandCompactMetrics::pillHeight(*screen));

    if (animate) {
        applyAnimatedFrame(target, anchorTop, !expanded, [this, expanded] { m_appState.frameMorphEnded(expanded); });
    } else {
        cancelFrameAnimation();
        m_appState.frameMorphEnded(expanded);
        applyPanelFrame(target);
    }
    refreshShape(screen);
    if (m_settings.islandEnabled() && (wasHidden || !m_panel->isVisible()))
        m_panel->showOnTop();
}

void IslandWindowController::placeStage(const ScreenInfo &screen)
{
    // The widest the island gets on this screen: every panel, and the home strip
    // with every card.
    const QList<IslandModuleID> everyModule = allCases<IslandModuleID>();
    double widest = IslandModuleLayout::homeExpandedSize(QSet<IslandModuleID>(everyModule.begin(), everyModule.end()),
                                                         IslandPlacement::maxExpandedWidth(screen))
                        .width();
    for (IslandPanelMode mode : {IslandPanelMode::launchpad, IslandPanelMode::files, IslandPanelMode::ai})
        widest = std::max(widest, IslandPlacement::expandedSize(mode, screen, {}).width());
    const double left =
        IslandPlacement::panelOriginX(QRectF(screen.geometry).center().x(), widest, m_settings.islandWidthOffset());
    m_stage = {qRound(left), qRound(left + widest)};
}

QRect IslandWindowController::windowFor(const QRect &content) const
{
    if (!m_stage)
        return content;
    const int left = std::min(m_stage->first, content.left());
    const int right = std::max(m_stage->second, content.x() + content.width());
    return {left, content.top(), right - left, content.height()};
}

void IslandWindowController::applyPanelFrame(const QRect &frame)
{
    // Compared with where the panel really is: a window manager may have moved it.
    if (!m_morphBox && frame == m_frame && within(windowFor(frame), m_panel->geometry(), 0))
        return;
    applyFrameNow(frame);
}

void IslandWindowController::applyFrameNow(const QRect &frame)
{
    noteOwnResize(m_frame, frame);
    m_frame = frame;
    m_morphBox.reset();
    const QRect window = windowFor(frame);
    if (m_panel->geometry() != window) {
        refreshShape(std::nullopt);
        m_panel->setGeometry(window);
    }
    m_panel->setContentRect(frame.translated(-window.topLeft()));
    refreshShape(std::nullopt);
}

void IslandWindowController::applyMorphStep(const QRect &frame)
{
    // The window keeps the morph's box, so its content is laid out and its
    // buffer sized once per morph; each step only moves the shape, and a
    // shrinking step draws nothing at all.
    const QRect shown = frame.intersected(*m_morphBox);
    noteOwnResize(m_frame, shown);
    m_frame = shown;
    const QRect window = windowFor(*m_morphBox);
    if (m_panel->geometry() != window) {
        // Shaped before it grows: the window manager's frame takes the window's
        // shape as it carries the growth out, and would show whole (its own
        // colour) until it took the next one.
        refreshShape(std::nullopt);
        m_panel->setGeometry(window);
    }
    m_panel->setContentRect(m_morphBox->translated(-window.topLeft()));
    refreshShape(std::nullopt);
}

void IslandWindowController::noteOwnResize(const QRect &before, const QRect &after)
{
    if (before.size() == after.size())
        return;
    const QDateTime now = m_clock.now();
    if (m_ownResize && m_ownResize->at.msecsTo(now) <= ownResizeEcho.count())
        m_ownResize = OwnResize{m_ownResize->from.united(before), now};
    else
        m_ownResize = OwnResize{before, now};
}

bool IslandWindowController::uncoveredByOwnResize(QPoint point) const
{
    if (!m_ownResize)
        return false;
    const bool recent =
        m_appState.islandFrameAnimating() || m_ownResize->at.msecsTo(m_clock.now()) <= ownResizeEcho.count();
    return recent && m_ownResize->from.contains(point) && !m_frame.contains(point);
}

void IslandWindowController::refreshShape(const std::optional<ScreenInfo> &screen)
{
    if (screen)
        m_compactHeight = IslandCompactMetrics::compactPanelHitHeight(*screen);
    const QPoint offset = m_frame.topLeft() - windowFor(m_morphBox.value_or(m_frame)).topLeft();
    if (!m_morphBox) {
        if (const QRegion whole(QRect(offset, m_frame.size())); m_panel->mask() != whole)
            m_panel->setMask(whole);
        m_panel->setInputRegion(
            IslandHitRegion::inputRegion(m_settings.islandExpanded(), m_frame.size(), m_compactHeight)
                .translated(offset));
    } else {
        // A morph only runs while the island is open, and the open outline is the
        // shape: its rounded corners let clicks through and show what lies below.
        const QRegion shape = IslandHitRegion::inputRegion(true, m_frame.size(), m_compactHeight).translated(offset);
        m_panel->setMask(shape);
        m_panel->setInputRegion(shape);
    }
    // Each step shows when it is made, not when Qt next has something to draw.
    m_panel->sendQueuedChanges();
}

void IslandWindowController::applyAnimatedFrame(const QRect &to, double anchorTop, bool collapsing,
                                                std::function<void()> completion)
{
    const IslandExpand::Speed speed = m_settings.expandSpeedKind();
    const double duration = collapsing ? IslandTheme::collapseDuration(speed) : IslandTheme::expandDuration(speed);
    m_appState.frameMorphStarted();
    m_pendingRepositionAfterAnimation = false;
    // Every step has its top edge at the anchor and lies between the two frames'
    // sizes and centres; the window also covers where the island is now.
    const QRect from = m_frame;
    QRect anchoredFrom = from;
    QRect anchoredTo = to;
    anchoredFrom.moveTop(qRound(anchorTop));
    anchoredTo.moveTop(qRound(anchorTop));
    m_morphBox = anchoredFrom | anchoredTo | from;
    applyMorphStep(from);
    m_animator.start({QRectF(from), QRectF(to), anchorTop, collapsing, duration, m_settings.bounceLevelKind()},
                     [this, completion = std::move(completion)] {
                         if (completion)
                             completion();
                         if (std::exchange(m_pendingRepositionAfterAnimation, false))
                             reposition(false);
                     });
}

void IslandWindowController::cancelFrameAnimation()
{
    m_animator.cancel();
}

bool IslandWindowController::animatesMorph(const IslandExpandEvent &, bool expanding)
{
    if (ReduceMotion::isEnabled())
        return false;
    // A hidden panel or one without a screen has no frame to animate down.
    return expanding || (m_panel->isVisible() && targetScreen().has_value());
}

void IslandWindowController::startCollapseMorph()
{
    const auto screen = targetScreen();
    if (!screen) {
        m_appState.finishCollapseMorph();
        return;
    }
    const QRect target = targetFrame(false, *screen);
    const double anchorTop = IslandPlacement::panelOriginY(QRectF(screen->geometry), m_settings.islandHeightOffset());
    placeStage(*screen);
    applyAnimatedFrame(target, anchorTop, true, [self = QPointer<IslandWindowController>(this)] {
        if (self)
            self->m_appState.finishCollapseMorph();
    });
}
