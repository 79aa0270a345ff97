/*
 * Loads photo previews, holds them with the selected index and the access state, and acts on the
 * selected photo: paging, opening, dragging out. Loads start in reload() and end in apply(), which
 * takes in only the answer to the newest one and then tells the views. The refresh timer is a
 * chain of single shots: tick() sets the next one and starts a silent load. It is started by
 * appear() or by the island expanding while the card is shown, and stopped by disappear() or by
 * the island collapsing.
 */
#include "DynamicIsland/IslandPhotosModel.h"

#include "DynamicIsland/IslandDragOut.h"
#include "Foundation/Logging/TulnLog.h"
#include "Services/Island/IslandPerformance.h"
#include "Services/IslandModules/PhotoPager.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStyleHints>
#include <QUrl>

IslandPhotosModel::IslandPhotosModel(QObject *parent) : QObject(parent) {}

// The count decides first: with two or more photos the pager shows whatever the access state is,
// and the access button can appear only with one photo or none.
IslandPhotosModel::Presentation IslandPhotosModel::presentation(qsizetype count, IslandPhotoAccess access)
{
    if (count >= 2)
        return {{}, {}, Pager, {}};
    if (count == 1) {
        if (access == IslandPhotoAccess::notDetermined)
            return {{}, {}, AccessButton, QStringLiteral("授权相册")};
        if (access == IslandPhotoAccess::denied)
            return {{}, {}, AccessButton, QStringLiteral("权限被拒")};
        return {{}, {}, StatusText, QStringLiteral("照片")};
    }
    // Without a photo the stage already says how things stand: no status line
    // repeats it under the stage.
    switch (access) {
    case IslandPhotoAccess::notDetermined:
        return {QStringLiteral("photo.on.rectangle"), QStringLiteral("点击授权"), AccessButton,
                QStringLiteral("授权相册")};
    case IslandPhotoAccess::denied:
        return {QStringLiteral("photo.badge.exclamationmark"), QStringLiteral("无相册权限"), AccessButton,
                QStringLiteral("权限被拒")};
    case IslandPhotoAccess::restricted:
        return {QStringLiteral("photo.badge.exclamationmark"), QStringLiteral("无相册权限"), StatusText, {}};
    case IslandPhotoAccess::empty:
        return {QStringLiteral("photo"), QStringLiteral("暂无照片"), StatusText, {}};
    // No photos and no access problem: falls through to the loading text below.
    case IslandPhotoAccess::authorized:
    case IslandPhotoAccess::limited:
        break;
    }
    return {QStringLiteral("photo.on.rectangle"), QStringLiteral("加载中"), StatusText, {}};
}

void IslandPhotosModel::setAppState(AppState *state)
{
    if (state == m_appState)
        return;
    // Left connected, the former state's settings would still start and stop the timer, judged by
    // the new state's value.
    if (m_appState)
        disconnect(&m_appState->settings(), nullptr, this, nullptr);
    m_appState = state;
    if (m_appState)
        connect(&m_appState->settings(), &AppSettings::islandExpandedChanged, this, [this] {
            // Expanding alone is not enough: while the card is off screen the timer stays stopped,
            // and appear() starts it later.
            if (m_appState->settings().islandExpanded() && m_shown)
                startRefreshTimerIfNeeded();
            else
                stopRefreshTimer();
        });
    Q_EMIT appStateChanged();
}

QVariantList IslandPhotosModel::itemList() const
{
    QVariantList list;
    for (const IslandPhotoItem &item : m_items)
        list.append(
            QVariantMap{{QStringLiteral("id"), item.id}, {QStringLiteral("path"), item.path.value_or(QString())}});
    return list;
}

void IslandPhotosModel::setSelectedIndex(int index)
{
    if (index == m_selectedIndex)
        return;
    // Stored without a range check, so each reader of the selected photo checks it against count()
    // first; apply() clamps it when it takes in new items.
    m_selectedIndex = index;
    Q_EMIT selectedIndexChanged();
}

QImage IslandPhotosModel::image(int index) const
{
    return index >= 0 && index < count() ? m_items[index].image : QImage();
}

int IslandPhotosModel::doubleClickMs() const
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

QString IslandPhotosModel::selectedId() const
{
    return m_selectedIndex >= 0 && m_selectedIndex < count() ? m_items[m_selectedIndex].id : QString();
}

QString IslandPhotosModel::helpText() const
{
    if (m_selectedIndex < 0 || m_selectedIndex >= count())
        return {};
    const IslandPhotoItem &item = m_items[m_selectedIndex];
    if (!item.path)
        return QStringLiteral("单击放大 · 双击在「照片」中查看 · 左右滑动翻页 · 可拖出");
    return QFileInfo(*item.path).fileName() + QStringLiteral("\n单击放大 · 双击打开 · 左右滑动翻页 · 可拖出");
}

void IslandPhotosModel::setZoomed(bool zoomed)
{
    if (zoomed == m_zoomed)
        return;
    m_zoomed = zoomed;
    Q_EMIT zoomedChanged();
}

void IslandPhotosModel::setRefreshing(bool on)
{
    if (on == m_isRefreshing)
        return;
    m_isRefreshing = on;
    Q_EMIT isRefreshingChanged();
}

void IslandPhotosModel::setAccess(IslandPhotoAccess access)
{
    // Told even when the state is the same: the symbol, texts and controls that notify through
    // accessChanged also depend on count(), which may have changed in the load just applied.
    m_access = access;
    Q_EMIT accessChanged();
}

void IslandPhotosModel::appear()
{
    m_shown = true;
    reload(false);
    startRefreshTimerIfNeeded();
}

void IslandPhotosModel::disappear()
{
    m_shown = false;
    stopRefreshTimer();
}

void IslandPhotosModel::refresh()
{
    reload(false);
}

void IslandPhotosModel::reload(bool silent)
{
    if (!silent)
        setRefreshing(true);
    // Raising the generation makes every earlier load out of date at once. Both this and
    // m_loadRunning are set before the loader is called, so an answer finds them in place however
    // soon it comes.
    const quint64 generation = ++m_generation;
    m_loadRunning = true;
    IslandPhotoLoader::loadPreviews(
        photosPerLoad, this,
        [this, generation, silent](const QList<IslandPhotoItem> &items, IslandPhotoAccess access) {
            apply(generation, silent, items, access);
        },
        m_environment.value_or(IslandPhotoLoader::defaultEnvironment()));
}

void IslandPhotosModel::apply(quint64 generation, bool silent, const QList<IslandPhotoItem> &items,
                              IslandPhotoAccess access)
{
    // A newer load is on its way: this answer is out of date.
    if (generation != m_generation)
        return;
    m_loadRunning = false;
    // A silent load that finds the same photos leaves the list, the selection and the enlargement
    // alone, so the views have nothing to redo. A visible load is always taken in.
    if (!silent || items != m_items) {
        m_items = items;
        m_selectedIndex = PhotoPager::clamp(m_selectedIndex, count());
        if (count() <= 1)
            setZoomed(false);
        Q_EMIT itemsChanged();
        // Told even when the index stays the same, because selectedId and helpText are read from
        // the items, and another photo may now be at that index.
        Q_EMIT selectedIndexChanged();
    }
    setAccess(access);
    // Cleared after a silent load as well: a visible load overtaken by a newer one returns early
    // above and never clears it itself.
    setRefreshing(false);
}

void IslandPhotosModel::startRefreshTimerIfNeeded()
{
    // At most one shot is pending: calling this again while the timer runs starts the interval
    // anew. It also means that a collapsed island or a missing app state ends with no timer.
    stopRefreshTimer();
    if (!m_appState || !m_appState->settings().islandExpanded())
        return;
    // The interval is given in seconds, possibly with a fraction: 45 becomes 45000 ms.
    const auto interval = std::chrono::milliseconds(qint64(IslandPerformance::photosRefreshInterval * 1000));
    m_refreshTimer = m_appState->clock().schedule(interval, this, [this] { tick(); });
    Q_EMIT refreshTimerRunningChanged();
}

void IslandPhotosModel::stopRefreshTimer()
{
    if (!m_refreshTimer)
        return;
    m_refreshTimer->cancel();
    m_refreshTimer.reset();
    Q_EMIT refreshTimerRunningChanged();
}

void IslandPhotosModel::tick()
{
    // The timer repeats: the next tick is set before this one's work.
    m_refreshTimer.reset();
    // The handle of the shot that just fired is already dropped, so the stop inside this call
    // finds nothing to cancel and sends no signal of its own.
    startRefreshTimerIfNeeded();
    // A reload here would make the running load out of date. With loads slower than the interval,
    // each tick would discard the one before and no photos would ever arrive.
    if (!m_loadRunning)
        reload(true);
}

void IslandPhotosModel::step(int direction)
{
    setSelectedIndex(direction > 0 ? PhotoPager::next(m_selectedIndex, count())
                                   : PhotoPager::prev(m_selectedIndex, count()));
}

void IslandPhotosModel::swipeEnded(double translationX)
{
    if (count() < 2)
        return;
    // Moving left brings the next photo, as when turning a page: -40 steps forward, 40 steps back,
    // and exactly 36 either way stays on the photo.
    if (translationX < -swipeThreshold)
        step(+1);
    else if (translationX > swipeThreshold)
        step(-1);
}

void IslandPhotosModel::requestAccess()
{
    PhotoLibrary *library = m_environment ? m_environment->library : &PhotoLibrary::system();
    IslandPhotoLoader::requestPhotoKitAccess(*library, this, [this](IslandPhotoAccess answer) {
        // Shown at once, so the button and texts follow the user's answer without waiting for the
        // load, which then reports an access state of its own.
        setAccess(answer);
        reload(false);
    });
}

void IslandPhotosModel::openSelected()
{
    if (m_selectedIndex < 0 || m_selectedIndex >= count())
        return;
    const IslandPhotoItem &item = m_items[m_selectedIndex];
    if (item.path)
        QDesktopServices::openUrl(QUrl::fromLocalFile(*item.path));
    else
        TulnLog::island().info(QStringLiteral("No photo application to show a library photo"));
}

void IslandPhotosModel::dragOutSelected(QWindow *from)
{
    if (m_selectedIndex < 0 || m_selectedIndex >= count())
        return;
    const IslandPhotoItem &item = m_items[m_selectedIndex];
    QList<QUrl> files;
    // Looked up at the moment of the drag, since the file may have gone since the load; the image
    // is then handed over in its place.
    if (item.path && QFileInfo(*item.path).isFile())
        files.append(QUrl::fromLocalFile(*item.path));
    constexpr int pixmapSide = 64;
    // Fitted into the square with its proportions kept: 4000 by 3000 becomes 64 by 48.
    const QImage pixmap =
        item.image.isNull() ? QImage()
                            : item.image.scaled(pixmapSide, pixmapSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    IslandDragOut::begin(m_appState, from, files, files.isEmpty() ? item.image : QImage(), pixmap);
}
