/*
 * Checks how a JSON list is loaded from and saved to preferences when parts of it can't be read.
 * load() returns the readable elements together with problem texts, and copies the original value
 * under a separate backup key. A store may therefore save its shorter list over the original key
 * without losing what it could not read.
 */
#include "Stores/StoredArray.h"
#include "Foundation/Logging/TulnLog.h"
#include "Models/TodoItem.h"
#include "support/Fixtures.h"
#include "support/TempPreferences.h"

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("tulnar.todos");

TEST(StoredArray, OneBadElementIsSkippedAndTheValueKeptAside)
{
    TempPreferences prefs;
    const QByteArray raw = readFixture(QStringLiteral("Models/todos-one-bad.json"));
    prefs->set(kKey, raw);

    const LoadedArray<TodoItem> loaded = StoredArray::load<TodoItem>(*prefs, kKey, TulnLog::island());
    ASSERT_EQ(loaded.items.size(), 2);
    EXPECT_EQ(loaded.items[0].title, QStringLiteral("第一条"));
    EXPECT_EQ(loaded.items[1].title, QStringLiteral("第三条"));
    ASSERT_EQ(loaded.problems.size(), 1);
    EXPECT_TRUE(loaded.problems[0].startsWith(QStringLiteral("element 1: \"priority\"")))
        << loaded.problems[0].toStdString();

    // The store may now write what it has; the unreadable original survives.
    StoredArray::save(*prefs, kKey, loaded.items);
    prefs.reopen();
    const QVariantMap kept = prefs->storedObject(StoredArray::backupKey(kKey)).toMap();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept.first().toByteArray(), raw);
    const LoadedArray<TodoItem> again = StoredArray::load<TodoItem>(*prefs, kKey, TulnLog::island());
    EXPECT_TRUE(again.complete());
    EXPECT_EQ(again.items, loaded.items);
}

TEST(StoredArray, UnreadableWholeValuesAreKeptOnce)
{
    TempPreferences prefs;
    // Three ways to fail as a whole: broken JSON, an object instead of an array, and the text []
    // held as a string instead of bytes. Each is loaded twice, and six loads leave three kept
    // values.
    const QVariant values[] = {QByteArray("{not json"), QByteArray(R"({"a":1})"), QVariant(QStringLiteral("[]"))};
    for (const QVariant &value : values) {
        prefs->set(kKey, value);
        const LoadedArray<TodoItem> loaded = StoredArray::load<TodoItem>(*prefs, kKey, TulnLog::island());
        EXPECT_TRUE(loaded.found);
        EXPECT_TRUE(loaded.items.isEmpty());
        EXPECT_EQ(loaded.problems.size(), 1);
        // Loading the same value again does not keep a second copy.
        StoredArray::load<TodoItem>(*prefs, kKey, TulnLog::island());
    }
    const QVariantMap kept = prefs->storedObject(StoredArray::backupKey(kKey)).toMap();
    EXPECT_EQ(kept.size(), 3);
    for (const QVariant &value : values)
        EXPECT_TRUE(kept.values().contains(value));
}

// Only found tells a missing key from a stored empty list; both are complete, and the empty list
// makes no backup.
TEST(StoredArray, NothingStoredIsNotAProblem)
{
    TempPreferences prefs;
    const LoadedArray<TodoItem> missing = StoredArray::load<TodoItem>(*prefs, kKey, TulnLog::island());
    EXPECT_FALSE(missing.found);
    EXPECT_TRUE(missing.complete());

    prefs->set(kKey, QByteArray("[]"));
    const LoadedArray<TodoItem> empty = StoredArray::load<TodoItem>(*prefs, kKey, TulnLog::island());
    EXPECT_TRUE(empty.found && empty.complete() && empty.items.isEmpty());
    EXPECT_FALSE(prefs->contains(StoredArray::backupKey(kKey)));
}

} // namespace
