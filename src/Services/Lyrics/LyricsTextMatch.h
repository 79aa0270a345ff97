#pragma once

#include <QString>
#include <QStringList>

// Loose matching of titles and artist names shared by the lyric clients. Texts
// are compared lower-cased (Unicode, locale-independent).
namespace LyricsTextMatch {

[[nodiscard]] QStringList lowercasedAll(const QStringList &texts);

// Whether `a` contains `b` or `b` contains `a`; an empty text contains nothing
// and is contained in nothing.
[[nodiscard]] bool containsEitherWay(const QString &a, const QString &b);
[[nodiscard]] bool anyContainsEitherWay(const QStringList &texts, const QString &text);

// Queries without repeats: a query whose lower-cased form was seen is dropped.
[[nodiscard]] QStringList distinctQueries(const QStringList &queries);

} // namespace LyricsTextMatch
