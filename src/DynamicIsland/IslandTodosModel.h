#pragma once

#include "Views/TodoKit/TodoListModel.h"

#include <QtQml/qqmlregistration.h>

// The island todos card's list and header figures: the overdue todos, then the
// selected day's other open todos, each group under its header; the selected
// day's done and total counts for the ring; and the quick add.
class IslandTodosModel : public TodoListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int totalToday READ totalToday NOTIFY refreshed)
    Q_PROPERTY(int doneToday READ doneToday NOTIFY refreshed)
    Q_PROPERTY(int visibleOpenCount READ visibleOpenCount NOTIFY refreshed)

public:
    explicit IslandTodosModel(QObject *parent = nullptr);

    [[nodiscard]] int totalToday() const;
    [[nodiscard]] int doneToday() const;
    [[nodiscard]] int visibleOpenCount() const;

    // Return in the quick-add field. A blank draft adds nothing and the field
    // keeps it (false); a phrase goes to the natural-language quick add, filed
    // on today; any other text becomes one todo on the selected day. True when
    // the field should empty.
    Q_INVOKABLE bool submitDraft(const QString &draft);

protected:
    [[nodiscard]] QList<TodoListEntry> buildEntries() const override;
};
