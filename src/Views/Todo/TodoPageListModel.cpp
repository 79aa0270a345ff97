#include "Views/Todo/TodoPageListModel.h"

#include "Foundation/Runtime/Clock.h"

#include <QStringBuilder>

#include <algorithm>
#include <limits>

namespace {

// A change of more todos than this is rebuilt: following each one costs a
// walk of its sections.
constexpr qsizetype kFollowedAtMost = 16;

} // namespace

// These words begin the row keys and are the value of SectionRole. sectionOf reads them back from
// a key by its own literals, so a changed word must be changed there too.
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

TodoListEntry TodoPageListModel::todo(TodoSection section, const TodoItem &item, const QString &dueText)
{
    // Made for every todo at every rebuild of the list: built in one piece.
    return TodoListEntry::todo(sectionName(section) % QLatin1Char(':') % item.id.toString(QUuid::WithoutBraces), item,
                               dueText, section == TodoSection::overdue);
}

TodoSection TodoPageListModel::sectionOf(const TodoListEntry &entry)
{
    if (entry.key.startsWith(QLatin1String("overdue")))
        return TodoSection::overdue;
    if (entry.key.startsWith(QLatin1String("done")))
        return TodoSection::done;
    return TodoSection::open;
}

// The sections follow one another, each a header and as many rows as it
// counts: the headers are found in a step per section, not a walk of the rows.
TodoPageListModel::Shown TodoPageListModel::shown(TodoSection section) const
{
    const QList<TodoListEntry> &rows = entries();
    // A header at row 0 that counts 2 puts the next one at 0 + 1 + 2 = row 3. The walk ends when a
    // step lands past the last row or on a row that is not a header.
    for (qsizetype h = 0; h < rows.size() && rows[h].isHeader; h += 1 + rows[h].sectionCount)
        if (sectionOf(rows[h]) == section)
            return {h, rows[h].sectionCount};
    return {};
}

int TodoPageListModel::shownIn(TodoSection section) const
{
    return shown(section).count;
}

// A header belongs to its own section. With headers at row 0 (count 2) and row 3 (count 4), row 5
// is past the first section, which ends at 2, and within the second, which ends at 7, so the
// result is 3.
qsizetype TodoPageListModel::headerOf(qsizetype row) const
{
    const QList<TodoListEntry> &rows = entries();
    if (row < 0 || row >= rows.size())
        return -1;
    for (qsizetype h = 0; h < rows.size() && rows[h].isHeader; h += 1 + rows[h].sectionCount)
        if (row <= h + rows[h].sectionCount)
            return h;
    // Only while a rebuild is being applied do the counts and the rows
    // disagree; its end announces every row's place again.
    for (qsizetype r = row; r >= 0; --r)
        if (rows[r].isHeader)
            return r;
    return -1;
}

// Without a store or a query function there is no basis: a change is then not followed, and a
// build gives an empty list.
std::optional<TodoPageListModel::Basis> TodoPageListModel::basisNow() const
{
    TodoStore *todos = store();
    if (!todos || !m_query)
        return std::nullopt;
    return Basis{.query = m_query(),
                 .today = todos->todayKey(),
                 .selectedDay = todos->selectedDayKey(),
                 .days = TodoStore::dueDays(appState()->clock().now()),
                 .revision = todos->revision()};
}

QList<TodoListEntry> TodoPageListModel::buildEntries() const
{
    // The member is mutable because this const build must leave behind what followChange later
    // compares with.
    m_basis = basisNow();
    if (!m_basis)
        return {};
    const TodoStore &todos = *store();
    const Query &query = m_basis->query;
    QList<QList<TodoItem>> lists;
    qsizetype size = 0;
    for (const Section &section : query.sections) {
        lists.append(todos.list(section.list));
        size += lists.last().size() + 1;
    }
    for (qsizetype s = 0; s < query.sections.size(); ++s) {
        if (!query.sections[s].skipsOverdue)
            continue;
        QSet<QUuid> overdue;
        for (const TodoItem &t : todos.list(TodoStore::List::overdue))
            overdue.insert(t.id);
        if (!overdue.isEmpty())
            lists[s].removeIf([&](const TodoItem &t) { return overdue.contains(t.id); });
    }
    // Rebuilt whole: with thousands of todos, growing it as it fills moved
    // every entry made so far at each step.
    QList<TodoListEntry> out;
    out.reserve(size);
    for (qsizetype s = 0; s < query.sections.size(); ++s) {
        const Section &section = query.sections[s];
        const QList<TodoItem> shown = TodoStore::filter(lists[s], query.search);
        if (shown.isEmpty())
            continue;
        // The count is taken after the search, so it equals the number of rows appended below. The
        // walks from header to header depend on that.
        out.append(header(section.section, section.title, int(shown.size()), section.accent));
        for (const TodoItem &t : shown)
            out.append(todo(section.section, t, TodoStore::dueLabel(t, m_basis->days)));
    }
    return out;
}

// A row's place and section length are worked out from its header in data(), so they can change
// while the row's own entry stays the same.
void TodoPageListModel::rebuilt(bool reshaped)
{
    // Which rows' places changed is not worked out for a rebuild: all of them
    // are announced, once.
    if (reshaped && count() > 0)
        announceRows(0, count() - 1, {SectionIndexRole, SectionSizeRole});
}

bool TodoPageListModel::followChange()
{
    TodoStore *todos = store();
    const std::optional<Basis> now = basisNow();
    if (!m_basis || !now || now->query != m_basis->query || now->today != m_basis->today ||
        now->selectedDay != m_basis->selectedDay || now->days != m_basis->days)
        return false;
    const std::optional<QSet<QUuid>> changed = todos->changedSince(m_basis->revision);
    if (!changed || changed->size() > kFollowedAtMost)
        return false;
    QHash<QUuid, std::optional<TodoItem>> items;
    for (const QUuid &id : *changed)
        items.insert(id, todos->item(id));
    for (const Section &section : now->query.sections) {
        if (!followSection(section, items)) {
            // Some rows may be patched already, so the list matches neither the old basis nor the
            // new one. Until a build sets a basis again, no change is followed.
            m_basis.reset();
            return false;
        }
    }
    // Raised only after every section took the change; the next call asks the store for changes
    // from here on.
    m_basis->revision = now->revision;
    return true;
}

bool TodoPageListModel::followSection(const Section &section, const QHash<QUuid, std::optional<TodoItem>> &todos)
{
    const TodoStore &store = *this->store();
    const QString prefix = sectionName(section.section) % QLatin1Char(':');
    Shown at = shown(section.section);
    bool resized = false;
    qsizetype movedFirst = std::numeric_limits<qsizetype>::max();
    qsizetype movedLast = -1;
    for (auto it = todos.cbegin(); it != todos.cend(); ++it) {
        const std::optional<TodoItem> &item = it.value();
        qsizetype old = -1;
        if (hasKey(prefix % it.key().toString(QUuid::WithoutBraces))) {
            for (qsizetype r = at.header + 1; at.header >= 0 && r <= at.header + at.count; ++r)
                if (entries()[r].item.id == it.key()) {
                    old = r;
                    break;
                }
            if (old < 0)
                return false; // a key without its row: not a list this can follow
        }
        // A build makes the same choice through list(), the overdue set and filter(). Both must
        // agree, or a followed list would differ from a rebuilt one.
        const bool listed = item && store.holds(section.list, *item) &&
                            (!section.skipsOverdue || !store.holds(TodoStore::List::overdue, *item)) &&
                            TodoStore::matches(*item, m_basis->query.search);
        if (!listed) {
            if (old < 0)
                continue;
            resized = true;
            if (at.count == 1) {
                removeEntries(at.header, old);
                at = {};
                continue;
            }
            entryAt(at.header).sectionCount = --at.count;
            removeEntries(old, old);
            continue;
        }
        TodoListEntry entry = todo(section.section, *item, TodoStore::dueLabel(*item, m_basis->days));
        if (at.header < 0) {
            // The section appears after those before it in the query.
            qsizetype row = 0;
            for (const Section &before : m_basis->query.sections) {
                if (before.section == section.section)
                    break;
                if (const Shown s = shown(before.section); s.header >= 0)
                    row = s.header + 1 + s.count;
            }
            insertEntries(row, {header(section.section, section.title, 1, section.accent), std::move(entry)});
            at = {row, 1};
            resized = true;
            continue;
        }
        // Its place among the section's other rows, by the list's order.
        const qsizetype first = at.header + 1;
        const qsizetype others = at.count - (old >= 0 ? 1 : 0);
        const auto rowAt = [&](qsizetype k) { return old >= 0 && first + k >= old ? first + k + 1 : first + k; };
        qsizetype lo = 0;
        qsizetype hi = others;
        while (lo < hi) {
            const qsizetype mid = lo + (hi - lo) / 2;
            if (TodoStore::precedes(section.list, entries()[rowAt(mid)].item, *item))
                lo = mid + 1;
            else
                hi = mid;
        }
        // A tie is settled by store order, which the rows do not carry.
        if (lo < others && !TodoStore::precedes(section.list, *item, entries()[rowAt(lo)].item))
            return false;
        const qsizetype to = first + lo;
        if (old < 0) {
            entryAt(at.header).sectionCount = ++at.count;
            insertEntries(to, {std::move(entry)});
            resized = true;
            continue;
        }
        if (old != to) {
            moveEntry(old, to);
            movedFirst = std::min({movedFirst, old, to});
            movedLast = std::max({movedLast, old, to});
        }
        replaceEntry(to, std::move(entry));
    }
    // The header's count, and each row whose place or section length changed.
    if (resized && at.header >= 0) {
        // This covers moves made in the same loop too, as the whole section is announced.
        announceRows(at.header, at.header, {CountRole, SectionSizeRole});
        announceRows(at.header + 1, at.header + at.count, {SectionIndexRole, SectionSizeRole});
    } else if (movedLast >= 0) {
        announceRows(movedFirst, movedLast, {SectionIndexRole});
    }
    return true;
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
    case SectionIndexRole: {
        if (e.isHeader)
            return 0;
        const qsizetype h = headerOf(index.row());
        // Counts from 0: with the header at row 3, row 5 has place 5 - 3 - 1 = 1.
        return int(index.row() - h - 1);
    }
    case SectionSizeRole: {
        if (e.isHeader)
            return e.sectionCount;
        const qsizetype h = headerOf(index.row());
        return h < 0 ? 0 : entries()[h].sectionCount;
    }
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
