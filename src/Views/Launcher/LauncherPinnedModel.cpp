#include "Views/Launcher/LauncherPinnedModel.h"

#include "Services/Icons/AppIconLoader.h"
#include "Services/Launcher/LaunchTarget.h"

#include <QFileInfo>

LauncherPinnedModel::LauncherPinnedModel(QObject *parent) : QObject(parent)
{
    connect(this, &LauncherPinnedModel::pageChanged, this, &LauncherPinnedModel::pageSlotsChanged);
    connect(this, &LauncherPinnedModel::pathsChanged, this, &LauncherPinnedModel::pageSlotsChanged);
}

void LauncherPinnedModel::setSettings(AppSettings *settings)
{
    if (settings == m_settings)
        return;
    if (m_settings)
        disconnect(m_settings, nullptr, this, nullptr);
    m_settings = settings;
    if (m_settings)
        connect(m_settings, &AppSettings::launchedAppPathsChanged, this, &LauncherPinnedModel::listChanged);
    Q_EMIT settingsChanged();
    listChanged();
}

QStringList LauncherPinnedModel::paths() const
{
    return m_settings ? m_settings->launchedAppPaths().mid(0, maxSlots) : QStringList();
}

void LauncherPinnedModel::setPage(int page)
{
    const int clamped = std::clamp(page, 0, lastPage());
    if (clamped == m_page)
        return;
    m_page = clamped;
    Q_EMIT pageChanged();
}

QStringList LauncherPinnedModel::pagePaths(int page) const
{
    return IslandLauncherGrid::paths(page, paths());
}

QStringList LauncherPinnedModel::pageSlots() const
{
    QStringList cells = pagePaths(m_page);
    while (cells.size() < perPage)
        cells.append(QString());
    return cells;
}

bool LauncherPinnedModel::exists(const QString &path) const
{
    const auto known = m_pathExists.constFind(path);
    return known != m_pathExists.cend() ? *known : QFileInfo::exists(path);
}

void LauncherPinnedModel::refreshPathExistsCache()
{
    QHash<QString, bool> fresh;
    for (const QString &path : paths())
        fresh.insert(path, QFileInfo::exists(path));
    m_pathExists = fresh;
    Q_EMIT pageSlotsChanged();
}

void LauncherPinnedModel::clean()
{
    if (m_settings)
        m_settings->cleanLauncherApps([](const QString &path) { return QFileInfo::exists(path); });
}

bool LauncherPinnedModel::open(const QString &path) const
{
    return LaunchTarget::open(path);
}

QString LauncherPinnedModel::displayName(const QString &path) const
{
    return AppIconLoader::displayName(path);
}

void LauncherPinnedModel::listChanged()
{
    Q_EMIT pathsChanged();
    // A page that no longer exists gives way to the new last page.
    setPage(std::min(m_page, lastPage()));
    refreshPathExistsCache();
    if (m_iconWarmSize > 0)
        AppIconLoader::prewarm(paths(), m_iconWarmSize);
}
