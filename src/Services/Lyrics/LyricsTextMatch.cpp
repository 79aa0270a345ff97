#include "Services/Lyrics/LyricsTextMatch.h"

#include "Foundation/Text/UnicodeText.h"

#include <QSet>

#include <algorithm>

namespace LyricsTextMatch {

QStringList lowercasedAll(const QStringList &texts)
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString &text : texts)
        result.append(UnicodeText::lowercased(text));
    return result;
}

bool containsEitherWay(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return a.contains(b) || b.contains(a);
}

bool anyContainsEitherWay(const QStringList &texts, const QString &text)
{
    return std::any_of(texts.cbegin(), texts.cend(), [&text](const QString &t) { return containsEitherWay(t, text); });
}

QStringList distinctQueries(const QStringList &queries)
{
    QSet<QString> seen;
    QStringList result;
    for (const QString &query : queries) {
        const QString key = UnicodeText::lowercased(query);
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(query);
    }
    return result;
}

} // namespace LyricsTextMatch
