#include "DynamicIsland/IslandTodosModel.h"

#include "DynamicIsland/IslandTodosCard.h"
#include "Foundation/Runtime/Clock.h"
#include "Foundation/Text/UnicodeText.h"
#include "Services/Todos/TodoQuickAdd.h"
#include "Stores/AppState.h"
#include "Stores/TodoStore.h"
#include "Theme/TL.h"

#include <algorithm>

IslandTodosModel::IslandTodosModel(QObject *parent) : TodoListModel(parent) {}

IslandTodosModel::~IslandTodosModel()
{
    if (m_noticeEnd)
        m_noticeEnd->cancel();
}

QString IslandTodosModel::day() const
{
    return store() ? store()->todayKey() : QString();
}

QList<TodoListEntry> IslandTodosModel::buildEntries() const
{
    const QString today = store()->todayKey();
    const QString overdueTitle = QStringLiteral("逾期");
    const QList<TodoIslandSection> sections = store()->islandDisplaySections(today);
    QList<TodoListEntry> out;
    qsizetype rows = 0;
    for (const TodoIslandSection &section : sections)
        rows += 1 + section.items.size();
    out.reserve(rows);
    for (const TodoIslandSection &section : sections) {
        out.append(
            TodoListEntry::header(section.title, int(section.items.size()),
                                  section.title == overdueTitle ? TL::withOpacity(TL::sunset(), 0.95) : QColor()));
        for (const TodoItem &todo : section.items)
            out.append(TodoListEntry::todo(todo, IslandTodosCard::compactDue(todo, today),
                                           IslandTodosCard::isOverdue(todo, today)));
    }
    return out;
}

int IslandTodosModel::totalToday() const
{
    return store() ? int(store()->count(day())) : 0;
}

int IslandTodosModel::doneToday() const
{
    if (!store())
        return 0;
    const QString today = day();
    return int(
        std::ranges::count_if(store()->items(), [&](const TodoItem &t) { return t.dayKey == today && t.isDone; }));
}

int IslandTodosModel::visibleOpenCount() const
{
    return int(std::ranges::count_if(entries(), [](const TodoListEntry &e) { return !e.isHeader; }));
}

bool IslandTodosModel::submitDraft(const QString &draft)
{
    const QString text = UnicodeText::trimmed(draft);
    if (text.isEmpty() || !store())
        return false;
    const QList<TodoItem> added = TodoQuickAdd::readsAsPhrase(text)
                                      ? store()->parseNaturalLanguage(text, appState()->clock().now())
                                      : QList<TodoItem>{store()->add(text, day())};
    setAddedNotice(IslandTodosCard::addedNotice(added, day()));
    if (m_noticeEnd)
        m_noticeEnd->cancel();
    m_noticeEnd = appState()->clock().schedule(noticeDuration, this, [this] { setAddedNotice({}); });
    return true;
}

void IslandTodosModel::setAddedNotice(const QString &notice)
{
    if (notice == m_addedNotice)
        return;
    m_addedNotice = notice;
    Q_EMIT addedNoticeChanged();
}
