/*
 * Loads test data files and checks that stored records survive being parsed and written back. The
 * round trip parses each element with the record type's fromJson(), collects what toJson() gives,
 * and compares both arrays as compact text.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QString>
#include <QTimeZone>

// Hand-written files below tests/data/.
inline QByteArray readFixture(const QString &relativePath)
{
    QFile file(QStringLiteral(CORVANE_TEST_DATA_DIR "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relativePath));
    return file.readAll();
}

inline QJsonDocument readJsonFixture(const QString &relativePath)
{
    // Text that is not valid JSON gives a null document, whose array() is empty; the round trip
    // reports that as an empty fixture.
    return QJsonDocument::fromJson(readFixture(relativePath));
}

#include "Models/StoredJson.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <string>

inline std::string compactJson(const QJsonValue &v)
{
    // A value that is neither array nor object prints as {}, since toObject() then gives an empty
    // object.
    const QJsonDocument doc = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return doc.toJson(QJsonDocument::Compact).toStdString();
}

// Reads every element of a hand-written array fixture and writes it back: the
// result must be the fixture itself (key order aside).
template <StoredJson::StoredRecord T> QList<T> expectArrayRoundTrip(const QString &fixture)
{
    const QJsonArray stored = readJsonFixture(fixture).array();
    EXPECT_FALSE(stored.isEmpty()) << fixture.toStdString();
    QList<T> records;
    QJsonArray written;
    for (const QJsonValue &element : stored) {
        QString error;
        std::optional<T> record = T::fromJson(element, &error);
        EXPECT_TRUE(record) << fixture.toStdString() << ": " << error.toStdString();
        // The remaining elements are still checked, and the shorter result also fails the final
        // comparison.
        if (!record)
            continue;
        written.append(record->toJson());
        records.append(*record);
    }
    EXPECT_EQ(compactJson(written), compactJson(stored)) << fixture.toStdString();
    return records;
}
