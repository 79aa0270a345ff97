#pragma once

#include "Models/NotificationPriority.h"
#include "Models/TodoPriority.h"

#include <QDateTime>
#include <QString>

#include <functional>

// Where the action appliers put todos: the todo store, through a small adapter
// that the application's state wires up. Kept as an interface so the assistant
// does not depend on the store's own type.
class AITodoSink {
public:
    virtual ~AITodoSink() = default;
    // A todo on the store's selected day, without a schedule. The store trims the
    // title and names an empty one itself.
    virtual void addTodo(const QString &title, TodoPriority priority) = 0;
    // One item of natural-language quick add: title, schedule and priority come
    // from the words, the day from `baseDate`.
    virtual void addParsedTodo(const QString &text, const QDateTime &baseDate) = 0;
};

// Queues an in-island notice (the notice coordinator's enqueue).
using AINoticeSink =
    std::function<void(const QString &id, const QString &title, NotificationPriority priority, const QDateTime &at)>;
