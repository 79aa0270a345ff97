#pragma once

#include "Services/IslandModules/LaunchpadQuery.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The scanned applications as the launchpad panel and the launcher page's
// picker show them: the search text, kind filter and sort key are passing view
// state, and every change of one re-runs the query over an index built once
// per scan. Rows: name, path, isFolder.
class LaunchpadListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString kindFilter READ kindFilterName WRITE setKindFilterName NOTIFY kindFilterChanged)
    Q_PROPERTY(QString kindFilterTitle READ kindFilterTitle NOTIFY kindFilterChanged)
    Q_PROPERTY(QString sortKey READ sortKeyName WRITE setSortKeyName NOTIFY sortKeyChanged)
    // Icons of the scanned applications are warmed at this pixel size when the
    // scan answers (the loader takes the first 16); 0 warms nothing.
    Q_PROPERTY(double iconWarmSize MEMBER m_iconWarmSize NOTIFY iconWarmSizeChanged)
    // False until a scan has delivered at least one entry.
    Q_PROPERTY(bool scanned READ scanned NOTIFY scannedChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // {id, title} of every choice, in menu order.
    Q_PROPERTY(QVariantList kindFilterChoices READ kindFilterChoices CONSTANT)
    Q_PROPERTY(QVariantList sortKeyChoices READ sortKeyChoices CONSTANT)

public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, IsFolderRole };

    explicit LaunchpadListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] LaunchpadKindFilter kindFilter() const { return m_kindFilter; }
    [[nodiscard]] QString kindFilterName() const { return rawValue(m_kindFilter); }
    [[nodiscard]] QString kindFilterTitle() const { return title(m_kindFilter); }
    void setKindFilterName(const QString &name);
    [[nodiscard]] QString sortKeyName() const { return rawValue(m_sortKey); }
    void setSortKeyName(const QString &name);
    [[nodiscard]] bool scanned() const { return !m_index.apps().isEmpty(); }
    [[nodiscard]] int count() const { return int(m_shown.size()); }
    [[nodiscard]] static QVariantList kindFilterChoices();
    [[nodiscard]] static QVariantList sortKeyChoices();

    // Asks the scanner (from its cache when it has one) unless a list is shown.
    Q_INVOKABLE void load();
    // Takes a scan's result: the index is rebuilt and the icons warmed.
    void setApps(QList<LaunchableApp> apps);
    // The entries shown, in order.
    [[nodiscard]] QList<LaunchableApp> shown() const;
    Q_INVOKABLE bool open(const QString &path) const;

Q_SIGNALS:
    void queryChanged();
    void kindFilterChanged();
    void sortKeyChanged();
    void iconWarmSizeChanged();
    void scannedChanged();
    void countChanged();

private:
    void requery();

    LaunchpadQuery::Index m_index;
    QList<int> m_shown;
    QString m_query;
    LaunchpadKindFilter m_kindFilter = LaunchpadKindFilter::all;
    LaunchpadSortKey m_sortKey = LaunchpadSortKey::name;
    double m_iconWarmSize = 0;
    bool m_loading = false;
};
