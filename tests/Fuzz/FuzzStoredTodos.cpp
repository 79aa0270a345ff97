#include "Fuzz/FuzzStoredRecords.h"
#include "Fuzz/FuzzTarget.h"
#include "Models/TodoItem.h"

// The stored todo list, as the todo store reads it at start.
CORVANE_FUZZ_TARGET(stored_todos)
{
    for (const TodoItem &todo : corvane::fuzz::readStoredList<TodoItem>(data).items) {
        const auto [done, all] = todo.checklistProgress();
        if (done < 0 || done > all)
            abort();
    }
}
