#pragma once

#include "Models/TodoItem.h"

#include <QAbstractListModel>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class AppState;
class TodoStore;
class TodoSyncService;

// One line of a todo list: a section header or a todo with the due text and
// overdue look its list chose for it.
struct TodoListEntry {
    QString key; // the todo's id, or "section:" and the header's title
    bool isHeader = false;
    QString sectionTitle;
    int sectionCount = 0;
    QColor sectionAccent; // invalid: the surface's own title colour
    TodoItem item;
    QString dueText;
    bool overdue = false;

    [[nodiscard]] static TodoListEntry header(const QString &title, int count, const QColor &accent = {});
    [[nodiscard]] static TodoListEntry todo(const TodoItem &item, const QString &dueText = {}, bool overdue = false);
    // The same under a key of the list's own.
    [[nodiscard]] static TodoListEntry todo(QString key, const TodoItem &item, const QString &dueText, bool overdue);
    bool operator==(const TodoListEntry &) const = default;
};

// The base of every todo list the views show (the island card, the todo page).
// A subclass says which entries the list holds (buildEntries); the model follows
// the store and applies each new list by identity: rows of todos that stay are
// updated in place or moved, never rebuilt, so a row's hover and swipe state
// outlive an edit of its todo. It also carries the row actions, which mirror
// each change to the todo's linked reminder.
class TodoListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("a base of the todo list models")
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        TodoIdRole = Qt::UserRole + 1,
        IsHeaderRole,
        TitleRole, // the header's or the todo's title
        CountRole,
        AccentRole,
        IsDoneRole,
        ImportantRole,
        DayKeyRole,
        ScheduleKindRole,
        DueMinuteRole, // -1: none
        ChecklistDoneRole,
        ChecklistTotalRole,
        RepeatsRole,
        DueTextRole,
        OverdueRole,
        FirstSubclassRole
    };
    Q_ENUM(Role)

    // What a finished swipe does to its todo.
    enum SwipeAction { Complete, Delete };
    Q_ENUM(SwipeAction)

    // The pause between a row sliding out and its action, so the slide is seen.
    static constexpr std::chrono::milliseconds slideOutDelay{120};

    explicit TodoListModel(QObject *parent = nullptr);
    ~TodoListModel() override;

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);
    [[nodiscard]] int count() const { return int(m_entries.size()); }
    [[nodiscard]] const QList<TodoListEntry> &entries() const { return m_entries; }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // Builds the list again from the store; the store's changes call it.
    Q_INVOKABLE void refresh();
    // The row of a todo, -1 when it is not listed.
    Q_INVOKABLE int rowOfTodo(const QString &todoId) const;

    // Completes an open todo or reopens a done one, then mirrors it to its
    // reminder. An unknown id changes nothing.
    Q_INVOKABLE void toggle(const QString &todoId);
    // Removes the todo's reminder, then the todo. An unknown id changes nothing.
    Q_INVOKABLE void remove(const QString &todoId);
    // A swiped row: the action runs `slideOutDelay` later for the todo with this
    // id, whatever became of the row meanwhile; nothing when by then the todo is
    // gone or this model is.
    Q_INVOKABLE void performAfterSlideOut(const QString &todoId, TodoListModel::SwipeAction action);

Q_SIGNALS:
    void appStateChanged();
    void countChanged();
    // After each change of the list, rebuilt or followed (for the subclasses'
    // derived figures).
    void refreshed();

protected:
    // The entries in display order; keys are unique.
    [[nodiscard]] virtual QList<TodoListEntry> buildEntries() const;
    // For subclasses that follow more of the application than the store.
    virtual void attach(AppState * /*state*/) {}
    // Follows the store's latest change of its todos row by row, without
    // building the list again; false leaves it to a rebuild (which then starts
    // from whatever rows this left).
    virtual bool followChange() { return false; }
    // After a rebuild was applied; `reshaped` when rows came, went or moved.
    virtual void rebuilt(bool /*reshaped*/) {}
    [[nodiscard]] TodoStore *store() const;
    [[nodiscard]] TodoSyncService *sync() const;

    // Row changes for followChange(), each announced as it is made. Keys stay
    // unique; entryAt() may change anything of an entry but its key, and says
    // nothing (announceRows() does).
    void insertEntries(qsizetype row, QList<TodoListEntry> entries);
    void removeEntries(qsizetype first, qsizetype last);
    // Moves a row so that it ends at `to`.
    void moveEntry(qsizetype from, qsizetype to);
    // Puts the entry (of the same key) in the row; announces it when it differs.
    void replaceEntry(qsizetype row, TodoListEntry &&entry);
    [[nodiscard]] TodoListEntry &entryAt(qsizetype row) { return m_entries[row]; }
    void announceRows(qsizetype first, qsizetype last, const QList<int> &roles = {});
    // Whether a row has this key (a hash lookup, not a walk).
    [[nodiscard]] bool hasKey(const QString &key) const { return m_keys.contains(key); }

private:
    void followStore();
    void finishChange(int countBefore);
    void apply(QList<TodoListEntry> next);
    // Puts the entry in the row; true when it differs from what was there.
    bool updateAt(qsizetype row, TodoListEntry &&entry);
    // Where the row at `i` goes when moving it down puts the row wanted at `i`
    // in place (a destination for beginMoveRows), else -1.
    [[nodiscard]] qsizetype placeFurtherDown(const QList<TodoListEntry> &next,
                                             const QHash<QString, qsizetype> &nextKeys,
                                             const QHash<QString, qsizetype> &currentKeys, qsizetype i) const;

    QPointer<AppState> m_appState;
    QList<TodoListEntry> m_entries;
    QHash<QString, qsizetype> m_keys; // each row's key, as apply() last placed it
};
