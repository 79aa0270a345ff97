#include "Models/TodoItem.h"
#include "Models/TodoCompletionHandling.h"
#include "support/Fixtures.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// Text that does not parse yields an empty object, so a typo in a test's JSON shows up as missing
// keys.
QJsonObject parseObject(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(TodoItem, FixtureRoundTrips)
{
    const QList<TodoItem> todos = expectArrayRoundTrip<TodoItem>(QStringLiteral("Models/todos.json"));
    ASSERT_EQ(todos.size(), 2);
    const TodoItem &t = todos[0];
    EXPECT_EQ(t.title, QStringLiteral("写周报"));
    EXPECT_EQ(t.priority, TodoPriority::important);
    EXPECT_EQ(t.scheduleKind, TodoScheduleKind::timed);
    EXPECT_EQ(t.repeatRule, TodoRepeatRule::weekly);
    // Minutes are counted from midnight: 570 is 9 * 60 + 30, or 09:30.
    EXPECT_EQ(t.dueMinuteOfDay, 570);
    EXPECT_EQ(t.createdAt, QDateTime(QDate(2026, 3, 9), QTime(0, 0, 0, 250), QTimeZone::utc()));
    EXPECT_EQ(t.checklistProgress(), std::make_pair(qint64(1), qint64(2)));
    EXPECT_EQ(todos[1].checklistProgress(), std::make_pair(qint64(0), qint64(0)));
    EXPECT_FALSE(todos[1].reminderIdentifier);
}

TEST(TodoItem, MissingKeysTakeTheirDefaultsAndAreWrittenBack)
{
    // Two kinds of absence are mixed on purpose: priority, scheduleKind, repeatRule and checklist
    // are left out, while sortOrder and the optionals are null.
    const auto todo = TodoItem::fromJson(parseObject(R"({"id":"9a8b7c6d-5e4f-4a3b-9c2d-1e0f9a8b7c6d",
        "title":"t","isDone":false,"dayKey":"2026-03-10","createdAt":1,
        "dueMinuteOfDay":null,"reminderIdentifier":null,"calendarEventIdentifier":null,"sortOrder":null})"));
    ASSERT_TRUE(todo);
    EXPECT_EQ(todo->priority, TodoPriority::normal);
    EXPECT_EQ(todo->scheduleKind, TodoScheduleKind::none);
    EXPECT_EQ(todo->repeatRule, TodoRepeatRule::none);
    EXPECT_EQ(todo->sortOrder, 0);
    EXPECT_TRUE(todo->checklist.isEmpty());
    EXPECT_FALSE(todo->dueMinuteOfDay || todo->reminderIdentifier || todo->calendarEventIdentifier);

    const QJsonObject written = todo->toJson();
    // QJsonObject returns its keys sorted, so this list is alphabetical. The three null optionals
    // are gone, while the defaulted fields are now written.
    EXPECT_EQ(written.keys(), (QStringList{"checklist", "createdAt", "dayKey", "id", "isDone", "priority", "repeatRule",
                                           "scheduleKind", "sortOrder", "title"}));
    EXPECT_EQ(written.value("id").toString(), QStringLiteral("9A8B7C6D-5E4F-4A3B-9C2D-1E0F9A8B7C6D"));
    EXPECT_TRUE(written.value("checklist").isArray());
}

TEST(TodoItem, UnreadableTodos)
{
    // isDone is left out of the base because each case supplies its own, valid or not.
    const char *base = R"("id":"9A8B7C6D-5E4F-4A3B-9C2D-1E0F9A8B7C6D","title":"t","dayKey":"d","createdAt":1)";
    const struct {
        const char *extra;
        const char *why;
    } cases[] = {
        {R"("isDone":false,"priority":"Important")", "enum text with a capital"},
        {R"("isDone":false,"repeatRule":"yearly")", "unknown repeat rule"},
        {R"("isDone":false,"sortOrder":1.5)", "fraction where an integer belongs"},
        {R"("isDone":"false")", "string for a Boolean"},
        {R"("isDone":null)", "required key null"},
        {R"("isDone":false,"checklist":[{"id":"0B1E2D3C-4F5A-4B6C-8D7E-9F0A1B2C3D4E","title":"s"}])",
         "step without isDone"},
        {R"("isDone":false,"checklist":{})", "checklist not an array"},
    };
    for (const auto &c : cases) {
        // Each extra must be valid JSON. A syntax error would give an empty object, which is
        // refused as well, and the case would pass without testing its reason.
        const QByteArray json = "{" + QByteArray(base) + "," + c.extra + "}";
        QString error;
        EXPECT_FALSE(TodoItem::fromJson(QJsonDocument::fromJson(json).object(), &error)) << c.why;
        EXPECT_FALSE(error.isEmpty()) << c.why;
    }
    // The model does not clamp the minute.
    const QByteArray late = "{" + QByteArray(base) + R"(,"isDone":true,"dueMinuteOfDay":2000})";
    EXPECT_EQ(TodoItem::fromJson(QJsonDocument::fromJson(late).object())->dueMinuteOfDay, 2000);
}

TEST(TodoItem, EqualityReachesIntoSteps)
{
    TodoItem a;
    a.checklist = {TodoChecklistItem{QUuid::createUuid(), QStringLiteral("s"), false}};
    TodoItem b = a;
    EXPECT_EQ(a, b);
    // QList shares its data between copies until one is changed; this write detaches b, so a keeps
    // its unfinished step.
    b.checklist[0].isDone = true;
    EXPECT_NE(a, b);
}

TEST(TodoItem, EnumerationsInDeclarationOrder)
{
    // The order is part of the check: the lists compare element by element, so reordering the
    // enumerators fails here.
    EXPECT_EQ(allCases<TodoRepeatRule>(), (QList{TodoRepeatRule::none, TodoRepeatRule::daily, TodoRepeatRule::weekdays,
                                                 TodoRepeatRule::weekly, TodoRepeatRule::monthly}));
    EXPECT_EQ(allCases<TodoPriority>(), (QList{TodoPriority::important, TodoPriority::normal}));
    EXPECT_EQ(fromRawValue<TodoScheduleKind>(u"allDay"), TodoScheduleKind::allDay);
    EXPECT_EQ(fromRawValue<TodoCompletionHandling>(u"keepAndRename"), TodoCompletionHandling::keepAndRename);
    EXPECT_EQ(fromRawValue<TodoCompletionHandling>(u"KeepAndRename"), std::nullopt);
    EXPECT_EQ(title(TodoRepeatRule::weekdays), QStringLiteral("工作日"));
}

} // namespace
