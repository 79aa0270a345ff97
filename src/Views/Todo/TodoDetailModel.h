#pragma once

#include "Models/TodoItem.h"
#include "Stores/AppState.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class TodoStore;

// The editing state of the todo page's detail panel: a copy of one todo's
// fields that reaches the store only on save. Pointing it at another todo
// loads that todo afresh and forgets unsaved edits, and a save writes only
// the fields the user changed, so edits never carry over from one todo to
// another and a change made elsewhere meanwhile is not overwritten.
class TodoDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    // The editing state.
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY fieldsChanged)
    Q_PROPERTY(bool important READ important WRITE setImportant NOTIFY fieldsChanged)
    Q_PROPERTY(QString schedule READ schedule WRITE setSchedule NOTIFY fieldsChanged)
    Q_PROPERTY(int hour READ hour WRITE setHour NOTIFY fieldsChanged)
    Q_PROPERTY(int minute READ minute WRITE setMinute NOTIFY fieldsChanged)
    Q_PROPERTY(QString repeatRule READ repeatRule WRITE setRepeatRule NOTIFY fieldsChanged)
    Q_PROPERTY(QString dayKey READ dayKey WRITE setDayKey NOTIFY fieldsChanged)
    // Steps: {id, title, isDone}; the list changes shape on add, remove and
    // toggle, not on a rename (so a field being typed in keeps its focus).
    Q_PROPERTY(QVariantList checklist READ checklist NOTIFY checklistChanged)
    Q_PROPERTY(int checklistDone READ checklistDone NOTIFY checklistChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY fieldsChanged)
    // Of the stored todo, read again on every change of the store.
    Q_PROPERTY(bool exists READ exists NOTIFY storedChanged)
    Q_PROPERTY(bool linkedToReminder READ linkedToReminder NOTIFY storedChanged)
    Q_PROPERTY(QString storedDueText READ storedDueText NOTIFY storedChanged)
    // {raw, title} of every repeat rule, in order.
    Q_PROPERTY(QVariantList repeatRules READ repeatRules CONSTANT)

public:
    explicit TodoDetailModel(QObject *parent = nullptr);

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *appState);
    [[nodiscard]] QString itemId() const;
    void setItemId(const QString &id);

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] bool important() const { return m_priority == TodoPriority::important; }
    void setImportant(bool important);
    [[nodiscard]] QString schedule() const { return rawValue(m_schedule); }
    void setSchedule(const QString &kind);
    [[nodiscard]] int hour() const { return m_hour; }
    void setHour(int hour);
    [[nodiscard]] int minute() const { return m_minute; }
    void setMinute(int minute);
    [[nodiscard]] QString repeatRule() const { return rawValue(m_repeatRule); }
    void setRepeatRule(const QString &rule);
    [[nodiscard]] QString dayKey() const { return m_dayKey; }
    void setDayKey(const QString &dayKey);
    [[nodiscard]] QVariantList checklist() const;
    [[nodiscard]] int checklistDone() const;
    [[nodiscard]] bool canSave() const;

    [[nodiscard]] bool exists() const;
    [[nodiscard]] bool linkedToReminder() const;
    [[nodiscard]] QString storedDueText() const;
    [[nodiscard]] static QVariantList repeatRules();

    Q_INVOKABLE void toggleStep(const QString &id);
    Q_INVOKABLE void renameStep(const QString &id, const QString &title);
    Q_INVOKABLE void removeStep(const QString &id);
    // True when a step was added (the field is then emptied).
    Q_INVOKABLE bool addStep(const QString &text);

    Q_INVOKABLE void save();
    // Removes the todo and its linked reminder.
    Q_INVOKABLE void deleteTodo();

Q_SIGNALS:
    void appStateChanged();
    void itemIdChanged();
    void fieldsChanged();
    void checklistChanged();
    void storedChanged();

private:
    enum Edit : unsigned {
        TitleEdit = 1,
        PriorityEdit = 2,
        KindEdit = 4,
        TimeEdit = 8,
        DayEdit = 16,
        RepeatEdit = 32,
        ChecklistEdit = 64,
    };
    [[nodiscard]] TodoStore *store() const;
    [[nodiscard]] std::optional<TodoItem> stored() const;
    void load();
    void edited(unsigned edit);

    QPointer<AppState> m_appState;
    QUuid m_itemId;
    QString m_title;
    TodoPriority m_priority = TodoPriority::normal;
    TodoScheduleKind m_schedule = TodoScheduleKind::none;
    int m_hour = 9;
    int m_minute = 0;
    TodoRepeatRule m_repeatRule = TodoRepeatRule::none;
    QString m_dayKey;
    QList<TodoChecklistItem> m_checklist;
    unsigned m_edits = 0;
    QMetaObject::Connection m_storeConnection;
};
