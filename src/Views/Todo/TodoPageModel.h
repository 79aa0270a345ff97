#pragma once

#include "Stores/AppState.h"
#include "Views/Todo/TodoPageListModel.h"
#include "Views/Todo/TodoScope.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

class TodoStore;
class TodoSyncService;

// The todo page's state and actions over the app state's one todo store: the
// scope and its three filtered sections, the search, the day strip, quick add,
// multi-select, reorder and the single-todo actions with their reminder
// mirror. The view only lays these out; every list is derived here again when
// the store, the scope, the search or the selected day changes.
class TodoPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QString scope READ scopeName WRITE setScopeName NOTIFY scopeChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool multiSelectMode READ multiSelectMode WRITE setMultiSelectMode NOTIFY modesChanged)
    Q_PROPERTY(bool reorderMode READ reorderMode WRITE setReorderMode NOTIFY modesChanged)
    Q_PROPERTY(QStringList selectedIds READ selectedIds NOTIFY selectionChanged)
    // The todo shown in the detail panel; empty when the panel is closed.
    Q_PROPERTY(QString inspectorItemId READ inspectorItemId WRITE setInspectorItemId NOTIFY inspectorItemIdChanged)

    // Sidebar: {raw, title, symbol, count} per scope; footer figures.
    Q_PROPERTY(QVariantList scopes READ scopes NOTIFY countsChanged)
    Q_PROPERTY(int doneCount READ doneCount NOTIFY countsChanged)
    Q_PROPERTY(int totalCount READ totalCount NOTIFY countsChanged)
    Q_PROPERTY(int inProgressCount READ inProgressCount NOTIFY countsChanged)
    // Header of the main column.
    Q_PROPERTY(QString title READ title NOTIFY scopeChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY countsChanged)
    Q_PROPERTY(QString quickAddPlaceholder READ quickAddPlaceholder NOTIFY scopeChanged)
    Q_PROPERTY(bool scopeSupportsReorder READ scopeSupportsReorder NOTIFY scopeChanged)
    Q_PROPERTY(bool scopeSupportsSwipe READ scopeSupportsSwipe NOTIFY modesChanged)
    // Reordering moves a todo within the store's unfiltered list, so the arrows
    // are offered only while no search narrows the list.
    Q_PROPERTY(bool showsReorderArrows READ showsReorderArrows NOTIFY modesChanged)

    // The list and its sections.
    Q_PROPERTY(TodoPageListModel *tasks READ tasks CONSTANT)
    Q_PROPERTY(int overdueShown READ overdueShown NOTIFY listChanged)
    Q_PROPERTY(int openShown READ openShown NOTIFY listChanged)
    Q_PROPERTY(int doneShown READ doneShown NOTIFY listChanged)
    Q_PROPERTY(QString openTitle READ openTitle NOTIFY listChanged)
    Q_PROPERTY(bool listEmpty READ listEmpty NOTIFY listChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle NOTIFY scopeChanged)
    Q_PROPERTY(QString emptyLine READ emptyLine NOTIFY scopeChanged)
    // Scheduled scope: {key, weekday, day, openCount, selected} for 14 days
    // from three days before today.
    Q_PROPERTY(QVariantList dayStrip READ dayStrip NOTIFY dayStripChanged)

public:
    explicit TodoPageModel(QObject *parent = nullptr);

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *appState);

    [[nodiscard]] TodoScope scope() const { return m_scope; }
    [[nodiscard]] QString scopeName() const { return rawValue(m_scope); }
    void setScope(TodoScope scope);
    void setScopeName(const QString &name);
    [[nodiscard]] QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    [[nodiscard]] bool multiSelectMode() const { return m_multiSelectMode; }
    void setMultiSelectMode(bool on);
    [[nodiscard]] bool reorderMode() const { return m_reorderMode; }
    void setReorderMode(bool on);
    [[nodiscard]] QStringList selectedIds() const;
    [[nodiscard]] const QSet<QUuid> &selection() const { return m_selectedIds; }
    [[nodiscard]] QString inspectorItemId() const;
    void setInspectorItemId(const QString &id);

    [[nodiscard]] QVariantList scopes() const;
    [[nodiscard]] int sidebarCount(TodoScope scope) const;
    [[nodiscard]] int doneCount() const;
    [[nodiscard]] int totalCount() const;
    [[nodiscard]] int inProgressCount() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString subtitle() const;
    [[nodiscard]] QString quickAddPlaceholder() const;
    [[nodiscard]] bool scopeSupportsReorder() const;
    [[nodiscard]] bool scopeSupportsSwipe() const;
    [[nodiscard]] bool showsReorderArrows() const;

    [[nodiscard]] TodoPageListModel *tasks() { return &m_tasks; }
    [[nodiscard]] int overdueShown() const { return m_overdueShown; }
    [[nodiscard]] int openShown() const { return m_openShown; }
    [[nodiscard]] int doneShown() const { return m_doneShown; }
    [[nodiscard]] QString openTitle() const;
    [[nodiscard]] bool listEmpty() const { return m_tasks.count() == 0; }
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyLine() const;
    [[nodiscard]] QVariantList dayStrip() const;

    // The day new todos of the page land on: today in the today, inbox, all
    // and done scopes (the island may have moved the selected day), the
    // selected day in the scheduled scope.
    Q_INVOKABLE QString defaultDayKeyForAdd() const;
    // "今天", or "3月5日 星期四", or the key itself when it is not a date.
    Q_INVOKABLE QString dayLabel(const QString &dayKey) const;

    // The day key `days` days after the given one (today's for a key that is
    // not a date), and its long form "2026年3月5日 星期四".
    Q_INVOKABLE QString shiftDayKey(const QString &dayKey, int days) const;
    Q_INVOKABLE QString dateText(const QString &dayKey) const;

    // Quick add: true when the text was taken (the field is then emptied).
    Q_INVOKABLE bool submitQuickAdd(const QString &text);
    // The natural-language card: the number of todos made (0 keeps the text).
    Q_INVOKABLE int parseNaturalLanguage(const QString &text);
    // The add sheet.
    Q_INVOKABLE void addTask(const QString &title, const QString &dayKey, bool important, const QString &scheduleKind,
                             int hour, int minute);
    Q_INVOKABLE void importSamples();
    Q_INVOKABLE void selectDay(const QString &dayKey);

    Q_INVOKABLE void toggleItem(const QString &id);
    // A swiped-out row: the action follows 0.12 s later, while the row slides
    // away. It holds the todo's id, not the row, and does nothing when the
    // todo is gone by then.
    Q_INVOKABLE void swipeComplete(const QString &id);
    Q_INVOKABLE void swipeDelete(const QString &id);
    Q_INVOKABLE void deleteItem(const QString &id);
    // One place up or down within the row's own section, found by identity in
    // the store's list of that section.
    Q_INVOKABLE void moveUp(const QString &id, const QString &section);
    Q_INVOKABLE void moveDown(const QString &id, const QString &section);

    Q_INVOKABLE bool isSelected(const QString &id) const { return m_selectedIds.contains(QUuid::fromString(id)); }
    Q_INVOKABLE void toggleSelected(const QString &id);
    Q_INVOKABLE void selectAllVisible();
    Q_INVOKABLE void completeSelected();
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void cancelMultiSelect();

Q_SIGNALS:
    void appStateChanged();
    void scopeChanged();
    void searchTextChanged();
    void modesChanged();
    void selectionChanged();
    void inspectorItemIdChanged();
    void countsChanged();
    void listChanged();
    void dayStripChanged();
    // A short confirmation for the page's toast banner.
    void toast(const QString &message);

private:
    [[nodiscard]] TodoStore *store() const;
    [[nodiscard]] TodoSyncService *sync() const;
    [[nodiscard]] QDateTime now() const;
    void storeChanged();
    void rebuild();
    // The sections the list shows for the scope and the search.
    [[nodiscard]] TodoPageListModel::Query query() const;
    void listRefreshed();
    void afterSlideOut(const QString &id, void (TodoPageModel::*action)(const QString &));
    void move(const QString &id, const QString &section, int step);
    void forgetInspected(const QSet<QUuid> &gone);

    QPointer<AppState> m_appState;
    TodoScope m_scope = TodoScope::today;
    QString m_searchText;
    bool m_multiSelectMode = false;
    bool m_reorderMode = false;
    QSet<QUuid> m_selectedIds;
    QUuid m_inspectorItemId;
    TodoPageListModel m_tasks;
    int m_overdueShown = 0;
    int m_openShown = 0;
    int m_doneShown = 0;
    bool m_wasEmpty = true;
    // The sidebar rows and the day strip as last read, for the day they were
    // read on: a toggle re-reads each once, not once per delegate.
    struct DayCache {
        QString todayKey;
        std::optional<QVariantList> rows;
    };
    mutable DayCache m_scopesRead;
    mutable DayCache m_dayStripRead;
    [[nodiscard]] QVariantList cached(DayCache &cache, QVariantList (TodoPageModel::*make)() const) const;
    [[nodiscard]] QVariantList makeScopes() const;
    [[nodiscard]] QVariantList makeDayStrip() const;
    QList<QMetaObject::Connection> m_storeConnections;
};
