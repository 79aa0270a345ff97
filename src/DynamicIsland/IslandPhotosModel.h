#pragma once

#include "Foundation/Runtime/Clock.h"
#include "Services/Photos/IslandPhotoLoader.h"
#include "Stores/AppState.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The photos card's passing state: the previews of the last load, the access
// state it reported, the photo on the stage, the enlargement, and the silent
// reload every 45 s while the island is expanded. Each load carries a
// generation: an answer to an older load is dropped, and a timer tick while a
// load runs is skipped, so a slow old scan can never replace newer photos.
class IslandPhotosModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(int count READ count NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList items READ itemList NOTIFY itemsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY selectedIndexChanged)
    Q_PROPERTY(QString helpText READ helpText NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool zoomed READ zoomed WRITE setZoomed NOTIFY zoomedChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(QString access READ accessName NOTIFY accessChanged)
    // What the stage and the controls show (see presentation()).
    Q_PROPERTY(QString emptySymbol READ emptySymbol NOTIFY accessChanged)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY accessChanged)
    Q_PROPERTY(Controls controls READ controls NOTIFY accessChanged)
    Q_PROPERTY(QString controlText READ controlText NOTIFY accessChanged)
    // How long a click waits for a second one before it counts as single.
    Q_PROPERTY(int doubleClickMs READ doubleClickMs CONSTANT)
    Q_PROPERTY(bool refreshTimerRunning READ refreshTimerRunning NOTIFY refreshTimerRunningChanged)

public:
    enum Controls { AccessButton, StatusText, Pager };
    Q_ENUM(Controls)

    // The card's look for a number of photos and an access state.
    struct Presentation {
        QString emptySymbol; // empty: the stage shows the photo
        QString emptyText;
        Controls controls = StatusText;
        QString controlText; // the button's label or the status text
        friend bool operator==(const Presentation &, const Presentation &) = default;
    };
    [[nodiscard]] static Presentation presentation(qsizetype count, IslandPhotoAccess access);

    static constexpr int photosPerLoad = 8;
    static constexpr double swipeThreshold = 36;

    explicit IslandPhotosModel(QObject *parent = nullptr);

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);
    // Where photos come from; the application's by default (tests set their own).
    void setEnvironment(const IslandPhotoLoader::Environment &environment) { m_environment = environment; }

    [[nodiscard]] const QList<IslandPhotoItem> &photos() const { return m_items; }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] QVariantList itemList() const;
    [[nodiscard]] int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    [[nodiscard]] QString selectedId() const;
    [[nodiscard]] QString helpText() const;
    [[nodiscard]] bool zoomed() const { return m_zoomed; }
    void setZoomed(bool zoomed);
    [[nodiscard]] bool isRefreshing() const { return m_isRefreshing; }
    [[nodiscard]] IslandPhotoAccess access() const { return m_access; }
    [[nodiscard]] QString accessName() const { return rawValue(m_access); }
    [[nodiscard]] QString emptySymbol() const { return presentation(count(), m_access).emptySymbol; }
    [[nodiscard]] QString emptyText() const { return presentation(count(), m_access).emptyText; }
    [[nodiscard]] Controls controls() const { return presentation(count(), m_access).controls; }
    [[nodiscard]] QString controlText() const { return presentation(count(), m_access).controlText; }
    [[nodiscard]] bool refreshTimerRunning() const { return m_refreshTimer && m_refreshTimer->isPending(); }
    [[nodiscard]] bool loadRunning() const { return m_loadRunning; }

    [[nodiscard]] QImage image(int index) const;
    [[nodiscard]] int doubleClickMs() const;
    // The card came on screen: a visible reload, then the timer.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void reload(bool silent);
    // The refresh button: a visible reload.
    Q_INVOKABLE void refresh();
    // +1: next (after the last comes the first); anything else: previous.
    Q_INVOKABLE void step(int direction);
    // The end of a swipe over the stage: pages past 36 pt either way.
    Q_INVOKABLE void swipeEnded(double translationX);
    Q_INVOKABLE void requestAccess();
    // A double click: the file opens in its default application.
    Q_INVOKABLE void openSelected();
    // The stage photo dragged out of the island window `from`: its file (or,
    // without one, its image) goes with the drag, which outlives this card.
    Q_INVOKABLE void dragOutSelected(QWindow *from);

Q_SIGNALS:
    void appStateChanged();
    void itemsChanged();
    void selectedIndexChanged();
    void zoomedChanged();
    void isRefreshingChanged();
    void accessChanged();
    void refreshTimerRunningChanged();

private:
    void startRefreshTimerIfNeeded();
    void stopRefreshTimer();
    void tick();
    void apply(quint64 generation, bool silent, const QList<IslandPhotoItem> &items, IslandPhotoAccess access);
    void setRefreshing(bool on);
    void setAccess(IslandPhotoAccess access);

    QPointer<AppState> m_appState;
    std::optional<IslandPhotoLoader::Environment> m_environment;
    QList<IslandPhotoItem> m_items;
    IslandPhotoAccess m_access = IslandPhotoAccess::notDetermined;
    int m_selectedIndex = 0;
    bool m_zoomed = false;
    bool m_isRefreshing = false;
    bool m_shown = false;
    bool m_loadRunning = false;
    quint64 m_generation = 0;
    std::shared_ptr<ScheduledWork> m_refreshTimer;
};
