#pragma once

#include "Models/TodoItem.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <vector>

// The three groups a todo can be listed in on the todo page.
enum class TodoSection : quint8 { overdue, open, done };

// One line of the page's task list: a section's header, or a todo as one
// section shows it. The same todo may stand in two sections (the all scope
// lists an overdue todo under "逾期" and again under "全部进行中"), so a row
// is known by section and id; a header has the null id.
struct TodoTaskRow {
    TodoSection section = TodoSection::open;
    bool header = false;
    TodoItem item;
    QString dueText;
    bool overdue = false;
    // The row's place in its section and the section's length, for the
    // reorder arrows and the header's count.
    int sectionIndex = 0;
    int sectionSize = 0;

    bool operator==(const TodoTaskRow &) const = default;
};

// The task list of the todo page. A new list is applied as the removals,
// insertions, moves and changes that turn the shown rows into it, never as a
// reset, so a delegate's hover and swipe state stays with its todo across an
// edit and the view keeps its scroll position.
class TodoTaskListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the todo page model")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        IsDoneRole,
        ImportantRole,
        OverdueRole,
        DueTextRole,
        ChecklistDoneRole,
        ChecklistTotalRole,
        SectionRole,
        SectionIndexRole,
        SectionSizeRole,
        HeaderRole,
    };

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::vector<TodoTaskRow> &rows() const { return m_rows; }
    void apply(std::vector<TodoTaskRow> next);

    [[nodiscard]] static QString sectionName(TodoSection section);

private:
    std::vector<TodoTaskRow> m_rows;
};
