#include "Views/Launcher/LaunchpadListModel.h"

#include "Services/Icons/AppIconLoader.h"
#include "Services/Launcher/LaunchTarget.h"

#include <QPointer>

#include <utility>

LaunchpadListModel::LaunchpadListModel(QObject *parent) : QAbstractListModel(parent)
{
    setScanner([](AppScanner::Completion completion) { AppScanner::scanAsync(false, std::move(completion)); });
    m_scanDeadline.setSingleShot(true);
    connect(&m_scanDeadline, &QTimer::timeout, this, [this] {
        m_scanFailed = true;
        Q_EMIT scanFailedChanged();
    });
}

void LaunchpadListModel::setScanner(Scanner scanner, int timeLimitMs)
{
    m_scanner = std::move(scanner);
    m_scanDeadline.setInterval(timeLimitMs);
}

int LaunchpadListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant LaunchpadListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const LaunchableApp &app = m_index.apps().at(m_shown.at(index.row()));
    switch (role) {
    case NameRole:
        return app.name;
    case PathRole:
        return app.bundlePath;
    case IsFolderRole:
        return app.kind == LaunchableKind::folder;
    default:
        return {};
    }
}

QHash<int, QByteArray> LaunchpadListModel::roleNames() const
{
    return {{NameRole, "name"}, {PathRole, "path"}, {IsFolderRole, "isFolder"}};
}

void LaunchpadListModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    requery();
}

void LaunchpadListModel::setKindFilterName(const QString &name)
{
    const auto filter = fromRawValue<LaunchpadKindFilter>(name);
    if (!filter || *filter == m_kindFilter)
        return;
    m_kindFilter = *filter;
    Q_EMIT kindFilterChanged();
    requery();
}

void LaunchpadListModel::setSortKeyName(const QString &name)
{
    const auto key = fromRawValue<LaunchpadSortKey>(name);
    if (!key || *key == m_sortKey)
        return;
    m_sortKey = *key;
    Q_EMIT sortKeyChanged();
    requery();
}

QVariantList LaunchpadListModel::kindFilterChoices()
{
    QVariantList out;
    for (LaunchpadKindFilter f : allCases<LaunchpadKindFilter>())
        out.append(QVariantMap{{QStringLiteral("id"), rawValue(f)}, {QStringLiteral("title"), title(f)}});
    return out;
}

QVariantList LaunchpadListModel::sortKeyChoices()
{
    QVariantList out;
    for (LaunchpadSortKey k : allCases<LaunchpadSortKey>())
        out.append(QVariantMap{{QStringLiteral("id"), rawValue(k)}, {QStringLiteral("title"), title(k)}});
    return out;
}

void LaunchpadListModel::load()
{
    if (scanned() || m_loading)
        return;
    m_loading = true;
    m_scanDeadline.start();
    m_scanner([self = QPointer(this)](const QList<LaunchableApp> &apps) {
        if (!self)
            return;
        self->m_loading = false;
        self->m_scanDeadline.stop();
        if (std::exchange(self->m_scanFailed, false))
            Q_EMIT self->scanFailedChanged();
        self->setApps(apps);
    });
}

void LaunchpadListModel::setApps(QList<LaunchableApp> apps)
{
    const bool wasScanned = scanned();
    beginResetModel();
    m_index = LaunchpadQuery::Index(std::move(apps));
    m_shown = m_index.apply(m_query, m_kindFilter, m_sortKey);
    endResetModel();
    Q_EMIT countChanged();
    if (wasScanned != scanned())
        Q_EMIT scannedChanged();
    if (m_iconWarmSize > 0) {
        QStringList paths;
        for (const LaunchableApp &app : m_index.apps())
            if (app.kind == LaunchableKind::application && paths.size() < AppIconLoader::maxPrewarmCount)
                paths.append(app.bundlePath);
        AppIconLoader::prewarm(paths, m_iconWarmSize);
    }
}

QList<LaunchableApp> LaunchpadListModel::shown() const
{
    QList<LaunchableApp> out;
    for (int i : m_shown)
        out.append(m_index.apps().at(i));
    return out;
}

bool LaunchpadListModel::open(const QString &path) const
{
    return LaunchTarget::open(path);
}

void LaunchpadListModel::requery()
{
    const QList<int> shown = m_index.apply(m_query, m_kindFilter, m_sortKey);
    if (shown == m_shown)
        return;
    beginResetModel();
    m_shown = shown;
    endResetModel();
    Q_EMIT countChanged();
}
