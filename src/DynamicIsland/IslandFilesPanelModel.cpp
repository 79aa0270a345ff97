#include "DynamicIsland/IslandFilesPanelModel.h"

#include <QDesktopServices>

#include <algorithm>

IslandFilesPanelModel::IslandFilesPanelModel(QObject *parent) : QObject(parent) {}

void IslandFilesPanelModel::setStaging(FileStagingStore *staging)
{
    if (m_staging == staging)
        return;
    if (m_staging)
        disconnect(m_staging, nullptr, this, nullptr);
    m_staging = staging;
    if (m_staging)
        connect(m_staging, &FileStagingStore::itemsChanged, this, &IslandFilesPanelModel::visibleItemsChanged);
    Q_EMIT stagingChanged();
    Q_EMIT visibleItemsChanged();
}

void IslandFilesPanelModel::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    Q_EMIT visibleItemsChanged();
}

QString IslandFilesPanelModel::typeFilter() const
{
    return rawValue(m_filter);
}

void IslandFilesPanelModel::setTypeFilter(const QString &raw)
{
    const auto filter = fromRawValue<StagingTypeFilter>(raw);
    if (!filter || *filter == m_filter)
        return;
    m_filter = *filter;
    Q_EMIT typeFilterChanged();
    Q_EMIT visibleItemsChanged();
}

QString IslandFilesPanelModel::typeFilterTitle() const
{
    return title(m_filter);
}

QVariantList IslandFilesPanelModel::visibleItems() const
{
    QVariantList out;
    if (!m_staging)
        return out;
    for (const StagedFile &f : StagingPathHelper::filtered(m_staging->items(), m_query, m_filter))
        out.append(FileStagingStore::toVariant(f));
    return out;
}

QVariantList IslandFilesPanelModel::filters()
{
    QVariantList out;
    for (StagingTypeFilter f : allCases<StagingTypeFilter>())
        out.append(QVariantMap{{QStringLiteral("raw"), rawValue(f)}, {QStringLiteral("title"), title(f)}});
    return out;
}

QStringList IslandFilesPanelModel::breadcrumb()
{
    return StagingPathHelper::breadcrumbSegments();
}

bool IslandFilesPanelModel::canAccept(const QList<QUrl> &urls) const
{
    return StagingPathHelper::shouldAcceptDrop(
        std::count_if(urls.begin(), urls.end(), [](const QUrl &u) { return u.isLocalFile(); }));
}

QVariantMap IslandFilesPanelModel::drop(const QList<QUrl> &urls)
{
    if (!m_staging)
        return {{QStringLiteral("accepted"), false}};
    return m_staging->addDroppedUrls(urls);
}

void IslandFilesPanelModel::activate(const QString &id)
{
    if (!m_staging)
        return;
    const auto entry = m_staging->item(QUuid::fromString(id));
    if (entry && entry->existsOnDisk)
        open(id);
}

void IslandFilesPanelModel::open(const QString &id)
{
    if (!m_staging)
        return;
    const auto entry = m_staging->item(QUuid::fromString(id));
    if (!entry)
        return;
    // Recorded first: the fresh reading of the disk shows a file that went away.
    m_staging->markOpened(entry->id, QDateTime::currentDateTimeUtc());
    QDesktopServices::openUrl(QUrl::fromLocalFile(entry->path));
}
