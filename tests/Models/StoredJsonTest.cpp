/*
 * Checks the shared rules for reading and writing stored JSON: dates as seconds from the start of
 * 2001 in UTC, UUIDs as upper-case text, and a reader that is strict about types. The reader wraps
 * one object and is asked for fields by key. It remembers the first problem, so callers can read
 * several fields and check ok() once at the end.
 */
#include "Models/StoredJson.h"
#include "Models/TodoPriority.h"

#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace StoredJson;

namespace {

TEST(StoredJson, DatesCountSecondsFrom2001Utc)
{
    EXPECT_EQ(dateFromJson(0), QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    // Negative values count back from 2001: 86400 seconds reach 2000-12-31 00:00, and the extra
    // half second lands at 23:59:59.5 on the 30th.
    EXPECT_EQ(dateFromJson(-86400.5), QDateTime(QDate(2000, 12, 30), QTime(23, 59, 59, 500), QTimeZone::utc()));
    const QDateTime t(QDate(2026, 3, 9), QTime(8, 30, 0, 250), QTimeZone::utc());
    // 9198 whole days give 794707200 seconds, and 08:30:00.25 adds 30600.25.
    EXPECT_DOUBLE_EQ(dateToJson(t), 794737800.25);
    EXPECT_EQ(dateFromJson(dateToJson(t)), t);
    // Another zone names the same instant.
    EXPECT_DOUBLE_EQ(dateToJson(t.toTimeZone(QTimeZone(8 * 3600))), 794737800.25);
}

TEST(StoredJson, UuidTextIsUpperCaseAndReadInEitherCase)
{
    const QUuid id = QUuid::fromString(u"{5f0c9b2e-3a41-4c7d-9e16-2b8f7a6d1c90}");
    EXPECT_EQ(uuidText(id), QStringLiteral("5F0C9B2E-3A41-4C7D-9E16-2B8F7A6D1C90"));
    EXPECT_EQ(uuidFromText(u"5F0C9B2E-3A41-4C7D-9E16-2B8F7A6D1C90"), id);
    EXPECT_EQ(uuidFromText(u"5f0c9b2e-3a41-4C7D-9e16-2b8f7a6d1c90"), id);
    EXPECT_EQ(uuidFromText(u"00000000-0000-0000-0000-000000000000"), QUuid());
    // Refused in turn: braces, no dashes, one digit short, a non-hex digit, an underscore for a
    // dash, and empty text.
    for (const char16_t *bad : {u"{5F0C9B2E-3A41-4C7D-9E16-2B8F7A6D1C90}", u"5F0C9B2E3A414C7D9E162B8F7A6D1C90",
                                u"5F0C9B2E-3A41-4C7D-9E16-2B8F7A6D1C9", u"5F0C9B2E-3A41-4C7D-9E16-2B8F7A6D1C9G",
                                u"5F0C9B2E_3A41-4C7D-9E16-2B8F7A6D1C90", u""})
        EXPECT_FALSE(uuidFromText(bad)) << QString::fromUtf16(bad).toStdString();
}

TEST(StoredJson, ReaderIsStrictAboutTypes)
{
    const QJsonObject o = QJsonDocument::fromJson(R"({
        "int": 3, "whole": 3.0, "fraction": 3.5, "huge": 1e30, "text": "3", "flag": true,
        "nullKey": null, "prio": "important", "Prio": "Important", "id": "not-a-uuid"})")
                              .object();
    struct Case {
        const char *key;
        bool intOk;
    };
    for (const Case c :
         {Case{"int", true}, {"whole", true}, {"fraction", false}, {"huge", false}, {"text", false}, {"flag", false}}) {
        // A new reader for each key, since an error would stick and fail the cases after it.
        ObjectReader r(o);
        r.optional<qint64>(QString::fromLatin1(c.key));
        EXPECT_EQ(r.ok(), c.intOk) << c.key;
    }

    ObjectReader r(o);
    // For an optional field, null and absent are both simply no value and leave the reader ok; for
    // a required one, null counts as missing.
    EXPECT_EQ(r.optional<QString>(QStringLiteral("nullKey")), std::nullopt);
    EXPECT_EQ(r.optional<QString>(QStringLiteral("absent")), std::nullopt);
    EXPECT_EQ(r.optional<TodoPriority>(QStringLiteral("prio")), TodoPriority::important);
    EXPECT_TRUE(r.ok());
    r.required<QString>(QStringLiteral("nullKey"));
    EXPECT_EQ(r.error(), QStringLiteral("\"nullKey\": missing"));
    r.required<TodoPriority>(QStringLiteral("Prio")); // only the first problem is kept
    EXPECT_EQ(r.error(), QStringLiteral("\"nullKey\": missing"));

    ObjectReader enums(o);
    enums.required<TodoPriority>(QStringLiteral("Prio"));
    EXPECT_FALSE(enums.ok());
    ObjectReader ids(o);
    ids.required<QUuid>(QStringLiteral("id"));
    EXPECT_FALSE(ids.ok());
    // A value that is not an object fails at construction, before any field is asked for.
    ObjectReader notObject(QJsonValue(3));
    EXPECT_FALSE(notObject.ok());
}

} // namespace
