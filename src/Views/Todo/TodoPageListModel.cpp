#include "Views/Todo/TodoPageListModel.h"

#include <QStringBuilder>

QString TodoPageListModel::sectionName(TodoSection section)
{
    switch (section) {
    case TodoSection::overdue:
        return QStringLiteral("overdue");
    case TodoSection::open:
        return QStringLiteral("open");
    case TodoSection::done:
        return QStringLiteral("done");
    }
    return {};
}

TodoListEntry TodoPageListModel::header(TodoSection section, const QString &title, int count, const QColor &accent)
{
    TodoListEntry e = TodoListEntry::header(title, count, accent);
    e.key = sectionName(section);
    return e;
}

TodoListEntry TodoPageListModel::todo(TodoSection section, const TodoItem &item, const QString &dueText, int index,
                                      int size)
{
    // Made for every todo at every change of the list: built in one piece.
    TodoListEntry e =
        TodoListEntry::todo(sectionName(section) % QLatin1Char(':') % item.id.toString(QUuid::WithoutBraces), item,
                            dueText, section == TodoSection::overdue);
    // The place rides in the count, which a todo row does not use otherwise.
    e.sectionCount = index;
    e.sectionSize = size;
    return e;
}

TodoSection TodoPageListModel::sectionOf(const TodoListEntry &entry)
{
    if (entry.key.startsWith(QLatin1String("overdue")))
        return TodoSection::overdue;
    if (entry.key.startsWith(QLatin1String("done")))
        return TodoSection::done;
    return TodoSection::open;
}

QList<TodoListEntry> TodoPageListModel::buildEntries() const
{
    return m_builder ? m_builder() : QList<TodoListEntry>();
}

QVariant TodoPageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const TodoListEntry &e = entries()[index.row()];
    switch (role) {
    case TodoIdRole:
        return e.isHeader ? QString() : e.item.id.toString(QUuid::WithoutBraces);
    case SectionRole:
        return sectionName(sectionOf(e));
    case SectionIndexRole:
        return e.isHeader ? 0 : e.sectionCount;
    case SectionSizeRole:
        return e.isHeader ? e.sectionCount : e.sectionSize;
    default:
        return TodoListModel::data(index, role);
    }
}

QHash<int, QByteArray> TodoPageListModel::roleNames() const
{
    QHash<int, QByteArray> names = TodoListModel::roleNames();
    names.insert(SectionRole, "section");
    names.insert(SectionIndexRole, "sectionIndex");
    names.insert(SectionSizeRole, "sectionSize");
    return names;
}
