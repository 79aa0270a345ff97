#pragma once

#include "Services/Lyrics/LyricsLookupContext.h"
#include "Services/Lyrics/LyricsTextMatch.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>

// Choosing one song among a streaming service's search results by penalty points
// (lower is better), ties settled by the distance of the track lengths.
namespace LyricsCandidateChoice {

inline constexpr double kNoDistance = 9999;
inline constexpr double kDistanceBand = 1.5;

struct Score {
    int penalty = 0;
    double distance = kNoDistance;
};

// 0 for the title itself or one of its forms, 10 when one contains the other, else 20.
inline int titlePenalty(const QString &nameLower, const QString &titleLower, const QSet<QString> &variantsLower)
{
    if (nameLower == titleLower || variantsLower.contains(nameLower))
        return 0;
    for (const QString &variant : variantsLower) {
        if (LyricsTextMatch::containsEitherWay(variant, nameLower))
            return 10;
    }
    return 20;
}

// 0 when some requested artist and some listed artist contain one another, else 2.
inline int artistPenalty(const QStringList &tokens, const QStringList &candidateArtistsLower)
{
    for (const QString &token : tokens) {
        if (LyricsTextMatch::anyContainsEitherWay(candidateArtistsLower, token))
            return 0;
    }
    return 2;
}

inline double durationDistance(double candidate, double requested)
{
    return candidate > 0 && requested > 0 ? std::abs(candidate - requested) : kNoDistance;
}

// Walks in answer order: a later candidate wins with fewer points, or with equal
// points and a length closer by more than the band. Remaining ties go to the earlier.
template <typename T, typename ScoreOf> std::optional<T> best(const QList<T> &candidates, ScoreOf scoreOf)
{
    if (candidates.isEmpty())
        return std::nullopt;
    if (candidates.size() == 1)
        return candidates.first();
    qsizetype bestIndex = 0;
    Score bestScore = scoreOf(candidates[0]);
    for (qsizetype i = 1; i < candidates.size(); ++i) {
        const Score score = scoreOf(candidates[i]);
        const bool fewerPoints = score.penalty < bestScore.penalty;
        const bool closer = score.penalty == bestScore.penalty &&
                            std::abs(score.distance - bestScore.distance) > kDistanceBand &&
                            score.distance < bestScore.distance;
        if (fewerPoints || closer) {
            bestIndex = i;
            bestScore = score;
        }
    }
    return candidates[bestIndex];
}

// Runs the distinct queries in order and keeps the first answer with candidates,
// each candidate once (by `keyOf`).
template <typename Search, typename KeyOf>
auto firstAnswer(const LyricsLookupContext &context, const QStringList &queries, Search search, KeyOf keyOf)
    -> decltype(search(QString()))
{
    using Candidates = decltype(search(QString()));
    for (const QString &query : LyricsTextMatch::distinctQueries(queries)) {
        if (context.shouldStop())
            return {};
        const Candidates found = search(query);
        if (found.isEmpty())
            continue;
        Candidates unique;
        QSet<decltype(keyOf(found.first()))> keys;
        for (const auto &candidate : found) {
            const auto key = keyOf(candidate);
            if (!keys.contains(key)) {
                keys.insert(key);
                unique.append(candidate);
            }
        }
        return unique;
    }
    return {};
}

} // namespace LyricsCandidateChoice
