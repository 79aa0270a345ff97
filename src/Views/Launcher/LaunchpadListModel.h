#pragma once

#include "Services/IslandModules/LaunchpadQuery.h"
#include "Services/Launcher/AppScanner.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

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
    // True while a scan has not answered within scanTimeLimitMs (a folder that
    // does not answer): the views show a failure line instead of the scanning
    // state. An answer that still comes is shown.
    Q_PROPERTY(bool scanFailed READ scanFailed NOTIFY scanFailedChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // {id, title} of every choice, in menu order.
    Q_PROPERTY(QVariantList kindFilterChoices READ kindFilterChoices CONSTANT)
    Q_PROPERTY(QVariantList sortKeyChoices READ sortKeyChoices CONSTANT)

public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, IsFolderRole };

    // A real scan takes well under a second; this is for a folder that hangs.
    static constexpr int defaultScanTimeLimitMs = 15'000;
    // How the list is asked for: AppScanner::scanAsync unless set otherwise.
    using Scanner = std::function<void(AppScanner::Completion)>;

    explicit LaunchpadListModel(QObject *parent = nullptr);
    void setScanner(Scanner scanner, int timeLimitMs = defaultScanTimeLimitMs);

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
    [[nodiscard]] bool scanFailed() const { return m_scanFailed; }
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
    void scanFailedChanged();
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
    bool m_scanFailed = false;
    Scanner m_scanner;
    QTimer m_scanDeadline;
};
