#pragma once

#include "Services/AI/AITodoSink.h"
#include "Stores/TodoStore.h"

// Lets the assistant's action cards write into the todo list: plain todos land
// on the store's selected day, quick-add items are read as the quick-add field
// reads them.
class TodoStoreAISink final : public AITodoSink {
public:
    explicit TodoStoreAISink(TodoStore &store) : m_store(store) {}

    void addTodo(const QString &title, TodoPriority priority) override { m_store.add(title, std::nullopt, priority); }
    void addParsedTodo(const QString &text, const QDateTime &baseDate) override
    {
        m_store.parseNaturalLanguage(text, baseDate);
    }

private:
    TodoStore &m_store;
};
