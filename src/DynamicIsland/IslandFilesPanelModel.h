#pragma once

#include "Services/IslandModules/StagingPathHelper.h"
#include "Stores/FileStagingStore.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The files panel's state and actions: the search text and kind filter over the
// shelf, opening an entry through the desktop, and staging a drop. Made by the
// panel itself, so its state starts afresh whenever the panel is shown.
class IslandFilesPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(FileStagingStore *staging READ staging WRITE setStaging NOTIFY stagingChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString typeFilter READ typeFilter WRITE setTypeFilter NOTIFY typeFilterChanged)
    Q_PROPERTY(QString typeFilterTitle READ typeFilterTitle NOTIFY typeFilterChanged)
    Q_PROPERTY(QVariantList visibleItems READ visibleItems NOTIFY visibleItemsChanged)
    // Each {raw, title}, in the menu's order.
    Q_PROPERTY(QVariantList filters READ filters CONSTANT)
    Q_PROPERTY(QStringList breadcrumb READ breadcrumb CONSTANT)

public:
    explicit IslandFilesPanelModel(QObject *parent = nullptr);

    [[nodiscard]] FileStagingStore *staging() const { return m_staging; }
    void setStaging(FileStagingStore *staging);
    [[nodiscard]] QString query() const { return m_query; }
    void setQuery(const QString &query);
    [[nodiscard]] QString typeFilter() const;
    void setTypeFilter(const QString &raw);
    [[nodiscard]] QString typeFilterTitle() const;
    [[nodiscard]] QVariantList visibleItems() const;
    [[nodiscard]] static QVariantList filters();
    [[nodiscard]] static QStringList breadcrumb();

    // Whether the dragged URLs hold a local file the shelf could take.
    Q_INVOKABLE bool canAccept(const QList<QUrl> &urls) const;
    // Stages the local files among the URLs; {accepted, added, refusedFull}.
    Q_INVOKABLE QVariantMap drop(const QList<QUrl> &urls);
    // A click on a tile: only an entry recorded as present is opened.
    Q_INVOKABLE void activate(const QString &id);
    // The menu's "打开": opens without asking whether the entry is present.
    Q_INVOKABLE void open(const QString &id);

Q_SIGNALS:
    void stagingChanged();
    void queryChanged();
    void typeFilterChanged();
    void visibleItemsChanged();

private:
    QPointer<FileStagingStore> m_staging;
    QString m_query;
    StagingTypeFilter m_filter = StagingTypeFilter::all;
};
