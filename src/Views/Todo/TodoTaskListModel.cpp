#include "Views/Todo/TodoTaskListModel.h"

#include <QHash>
#include <QSet>

namespace {

struct RowKey {
    QUuid id;
    TodoSection section;
    bool operator==(const RowKey &) const = default;
};

// Mixes the same two fields that equality compares, as the hash sets in the update need.
size_t qHash(const RowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.id, quint8(key.section));
}

RowKey keyOf(const TodoTaskRow &row)
{
    return {row.item.id, row.section};
}

} // namespace

int TodoTaskListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: no row has children, so a valid parent gets zero.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TodoTaskListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const TodoTaskRow &row = m_rows[size_t(index.row())];
    switch (role) {
    case IdRole:
        return row.item.id.toString(QUuid::WithoutBraces);
    case TitleRole:
        return row.item.title;
    case IsDoneRole:
        return row.item.isDone;
    case ImportantRole:
        return row.item.priority == TodoPriority::important;
    case OverdueRole:
        return row.overdue;
    case DueTextRole:
        return row.dueText;
    case ChecklistDoneRole:
        return qint64(row.item.checklistProgress().first);
    case ChecklistTotalRole:
        return qint64(row.item.checklist.size());
    case SectionRole:
        return sectionName(row.section);
    case SectionIndexRole:
        return row.sectionIndex;
    case SectionSizeRole:
        return row.sectionSize;
    case HeaderRole:
        return row.header;
    default:
        return {};
    }
}

QHash<int, QByteArray> TodoTaskListModel::roleNames() const
{
    return {{IdRole, "todoId"},
            {TitleRole, "title"},
            {IsDoneRole, "isDone"},
            {ImportantRole, "important"},
            {OverdueRole, "overdue"},
            {DueTextRole, "dueText"},
            {ChecklistDoneRole, "checklistDone"},
            {ChecklistTotalRole, "checklistTotal"},
            {SectionRole, "section"},
            {SectionIndexRole, "sectionIndex"},
            {SectionSizeRole, "sectionSize"},
            {HeaderRole, "isHeader"}};
}

QString TodoTaskListModel::sectionName(TodoSection section)
{
    switch (section) {
    case TodoSection::overdue:
        return QStringLiteral("overdue");
    case TodoSection::open:
        return QStringLiteral("open");
    case TodoSection::done:
        return QStringLiteral("done");
    }
    // Reached only by a value outside the enum.
    return {};
}

// Each key may occur only once in the new list, because the search for a row to move relies on it.
// For example, shown A B C and wanted C D A: B is removed, C moves to the front, D is inserted at
// 1, and A is already in place.
void TodoTaskListModel::apply(std::vector<TodoTaskRow> next)
{
    QSet<RowKey> wanted;
    wanted.reserve(qsizetype(next.size()));
    for (const TodoTaskRow &row : next)
        wanted.insert(keyOf(row));

    // Removals first, in runs, from the end: the rows behind a run are then
    // only the few that stay, so each erase moves little.
    for (qsizetype i = qsizetype(m_rows.size()) - 1; i >= 0;) {
        if (wanted.contains(keyOf(m_rows[size_t(i)]))) {
            --i;
            continue;
        }
        qsizetype first = i;
        // Widens the run upwards while the row above is leaving too, so neighbours go in one
        // signal.
        while (first > 0 && !wanted.contains(keyOf(m_rows[size_t(first - 1)])))
            --first;
        beginRemoveRows({}, int(first), int(i));
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + i + 1);
        endRemoveRows();
        i = first - 1;
    }

    // Taken after the removals, so it holds just the rows that stay. Inserted rows need not be
    // added: with unique keys, the walk never looks for them again.
    QSet<RowKey> present;
    present.reserve(qsizetype(m_rows.size()));
    for (const TodoTaskRow &row : m_rows)
        present.insert(keyOf(row));

    // Then the wanted list front to back: a row in place is updated, a run of
    // new rows is inserted at once, a row further down is moved up.
    for (size_t i = 0; i < next.size();) {
        const RowKey key = keyOf(next[i]);
        if (i < m_rows.size() && keyOf(m_rows[i]) == key) {
            // The whole row is compared, so a new place in the section or a new section length
            // also counts as a change. Equal rows send no signal.
            if (!(m_rows[i] == next[i])) {
                m_rows[i] = next[i];
                const QModelIndex changed = index(int(i));
                Q_EMIT dataChanged(changed, changed);
            }
            ++i;
            continue;
        }
        if (!present.contains(key)) {
            size_t last = i;
            while (last + 1 < next.size() && !present.contains(keyOf(next[last + 1])))
                ++last;
            beginInsertRows({}, int(i), int(last));
            m_rows.insert(m_rows.begin() + qsizetype(i), next.begin() + qsizetype(i),
                          next.begin() + qsizetype(last) + 1);
            endInsertRows();
            i = last + 1;
            continue;
        }
        // Rows above i already match the new list and this key is known to be present, so it must
        // lie further down; the search needs no end check.
        size_t from = i + 1;
        while (keyOf(m_rows[from]) != key)
            ++from;
        // The row moves up, so the target is simply i, with no correction for the row taken out.
        beginMoveRows({}, int(from), int(from), {}, int(i));
        TodoTaskRow moved = std::move(m_rows[from]);
        m_rows.erase(m_rows.begin() + qsizetype(from));
        m_rows.insert(m_rows.begin() + qsizetype(i), std::move(moved));
        // The index stays as it is: the next pass finds the row in place and updates its content
        // if that differs.
        endMoveRows();
    }
}
