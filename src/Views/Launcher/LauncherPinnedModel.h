#pragma once

#include "Services/IslandModules/IslandModuleLayout.h"
#include "Stores/AppSettings.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The pinned launcher list in pages of 12 (4 x 3), for the launcher page and
// the island's launcher card: the page shown, clamped whenever the list
// changes, which pinned paths still exist, and opening a path.
class LauncherPinnedModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    // At most the first 64 pinned paths, in order.
    Q_PROPERTY(QStringList paths READ paths NOTIFY pathsChanged)
    Q_PROPERTY(int count READ count NOTIFY pathsChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pathsChanged)
    Q_PROPERTY(int lastPage READ lastPage NOTIFY pathsChanged)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY pageChanged)
    // The 12 cells of the page shown: a path, or "" for an empty slot.
    Q_PROPERTY(QStringList pageSlots READ pageSlots NOTIFY pageSlotsChanged)
    // Icons of the pinned paths are warmed at this pixel size now and after
    // every change of the list; 0 warms nothing.
    Q_PROPERTY(double iconWarmSize MEMBER m_iconWarmSize NOTIFY iconWarmSizeChanged)
    // The most paths the list holds (and the card shows).
    Q_PROPERTY(int capacity READ capacity CONSTANT)

public:
    static constexpr int columns = IslandLauncherGrid::columns;
    static constexpr int rows = IslandLauncherGrid::rows;
    static constexpr int perPage = IslandLauncherGrid::itemsPerPage;
    static constexpr int maxSlots = IslandLauncherGrid::maxSlots;
    static_assert(maxSlots == AppSettings::maxLauncherApps);

    explicit LauncherPinnedModel(QObject *parent = nullptr);
    [[nodiscard]] static int capacity() { return maxSlots; }

    [[nodiscard]] AppSettings *settings() const { return m_settings; }
    void setSettings(AppSettings *settings);
    [[nodiscard]] QStringList paths() const;
    [[nodiscard]] int count() const { return int(paths().size()); }
    [[nodiscard]] static int pageCount(int count) { return IslandLauncherGrid::pageCount(count); }
    [[nodiscard]] int pageCount() const { return pageCount(count()); }
    [[nodiscard]] int lastPage() const { return std::max(pageCount() - 1, 0); }
    [[nodiscard]] int page() const { return m_page; }
    void setPage(int page);
    [[nodiscard]] QStringList pageSlots() const;
    // Entries p x 12 ... p x 12 + 11 of paths (fewer on the last page).
    Q_INVOKABLE QStringList pagePaths(int page) const;

    Q_INVOKABLE void previousPage() { setPage(m_page - 1); }
    Q_INVOKABLE void nextPage() { setPage(m_page + 1); }
    // From the cache built when the list changed; a path missing there is tested now.
    Q_INVOKABLE bool exists(const QString &path) const;
    Q_INVOKABLE void refreshPathExistsCache();
    // Normalises the list and drops the paths that no longer exist.
    Q_INVOKABLE void clean();
    Q_INVOKABLE bool open(const QString &path) const;
    Q_INVOKABLE QString displayName(const QString &path) const;
    // Whether `paths` (pass `paths`, so a binding follows the list) holds `path`,
    // in any spelling of the same file.
    Q_INVOKABLE static bool holds(const QStringList &paths, const QString &path)
    {
        return AppSettings::holdsLauncherPath(paths, path);
    }

Q_SIGNALS:
    void settingsChanged();
    void pathsChanged();
    void pageChanged();
    void pageSlotsChanged();
    void iconWarmSizeChanged();

private:
    void listChanged();

    QPointer<AppSettings> m_settings;
    int m_page = 0;
    double m_iconWarmSize = 0;
    QHash<QString, bool> m_pathExists;
};
