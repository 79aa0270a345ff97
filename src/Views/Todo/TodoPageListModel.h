#pragma once

// The base reads AppState through a QPointer in its header.
#include "Stores/AppState.h"
#include "Stores/TodoStore.h"
#include "Views/TodoKit/TodoListModel.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The groups a todo can be listed in on the todo page.
enum class TodoSection : quint8 { overdue, open, done };

// The todo page's task list: the page model says which sections it lists
// (a query); this builds them from the store's lists, narrowed by the search,
// and adds each row's section, its place in it and the section's length, for
// the reorder arrows. The place and length are read from the row's section
// header, not kept in every row: a todo leaving a section of 10,000 changes
// one row and the header, and the rows after it are announced once as a run
// whose place changed. A change of a few todos is followed row by row (a row
// removed, inserted or moved where the section's order puts it), without
// building the list again; the list is rebuilt whole when the scope, the
// search, the selected day or today changed, or when the store cannot name
// the todos it changed. A row's key is its section and the todo's id, since
// the all scope lists an overdue todo twice (under "逾期" and under "全部进行中").
class TodoPageListModel : public TodoListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the todo page model")

public:
    enum PageRole { SectionRole = FirstSubclassRole, SectionIndexRole, SectionSizeRole };

    // One section: which of the store's lists it shows, under which header.
    struct Section {
        TodoSection section = TodoSection::open;
        TodoStore::List list = TodoStore::List::todayOpen;
        QString title;
        QColor accent; // invalid: the surface's own title colour
        // Leaves out the todos the overdue list holds.
        bool skipsOverdue = false;
        bool operator==(const Section &) const = default;
    };
    struct Query {
        QList<Section> sections; // in list order
        QString search;
        bool operator==(const Query &) const = default;
    };
    using QueryFn = std::function<Query()>;
    using TodoListModel::TodoListModel;

    void setQuery(QueryFn query) { m_query = std::move(query); }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] static QString sectionName(TodoSection section);
    // The entries of one section's header and of a todo in it.
    [[nodiscard]] static TodoListEntry header(TodoSection section, const QString &title, int count,
                                              const QColor &accent = {});
    [[nodiscard]] static TodoListEntry todo(TodoSection section, const TodoItem &item, const QString &dueText);
    // The section of an entry, by its key.
    [[nodiscard]] static TodoSection sectionOf(const TodoListEntry &entry);
    // The number of todos the section lists now (0 when it is not shown).
    [[nodiscard]] int shownIn(TodoSection section) const;

protected:
    [[nodiscard]] QList<TodoListEntry> buildEntries() const override;
    bool followChange() override;
    void rebuilt(bool reshaped) override;

private:
    // What the list was built for; a change is followed row by row only while
    // it still holds.
    struct Basis {
        Query query;
        QString today;
        QString selectedDay;
        TodoStore::DueDays days;
        quint64 revision = 0;
    };
    // A section header's row and count.
    struct Shown {
        qsizetype header = -1;
        int count = 0;
    };
    [[nodiscard]] std::optional<Basis> basisNow() const;
    [[nodiscard]] Shown shown(TodoSection section) const;
    // The row of the header of the section a row is in (-1: none).
    [[nodiscard]] qsizetype headerOf(qsizetype row) const;
    bool followSection(const Section &section, const QHash<QUuid, std::optional<TodoItem>> &todos);

    QueryFn m_query;
    mutable std::optional<Basis> m_basis;
};
