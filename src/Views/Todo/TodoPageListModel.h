#pragma once

// The base reads AppState through a QPointer in its header.
#include "Stores/AppState.h"
#include "Views/TodoKit/TodoListModel.h"

#include <QtQml/qqmlregistration.h>

#include <functional>

// The groups a todo can be listed in on the todo page.
enum class TodoSection : quint8 { overdue, open, done };

// The todo page's task list: the page model says which entries it holds; this
// adds each row's section, its place in it and the section's length, for the
// reorder arrows. Each row carries them itself, so a row whose section grew or
// shrank around it is announced as changed. A row's
// key is its section and the todo's id, since the all scope lists an overdue
// todo twice (under "逾期" and under "全部进行中").
class TodoPageListModel : public TodoListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the todo page model")

public:
    enum PageRole { SectionRole = FirstSubclassRole, SectionIndexRole, SectionSizeRole };

    using Builder = std::function<QList<TodoListEntry>()>;
    using TodoListModel::TodoListModel;

    void setBuilder(Builder builder) { m_builder = std::move(builder); }

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] static QString sectionName(TodoSection section);
    // The entries of one section's header and of a todo in it.
    [[nodiscard]] static TodoListEntry header(TodoSection section, const QString &title, int count,
                                              const QColor &accent = {});
    [[nodiscard]] static TodoListEntry todo(TodoSection section, const TodoItem &item, const QString &dueText,
                                            int index, int size);
    // The section of an entry, by its key.
    [[nodiscard]] static TodoSection sectionOf(const TodoListEntry &entry);

protected:
    [[nodiscard]] QList<TodoListEntry> buildEntries() const override;

private:
    Builder m_builder;
};
