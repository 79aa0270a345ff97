#pragma once

#include "Models/LyricLine.h"

#include <QList>
#include <QMetaType>
#include <QString>

// The lyrics of one song as one service delivered them. Lines are in ascending
// order of time; translations are separate lines matched by time when shown.
struct LyricsTrack {
    QList<LyricLine> lines;
    QList<LyricLine> translations;
    QString source = QStringLiteral("empty");
    bool isSynced = false;

    // No lines, no translations, source "empty", not synced.
    static const LyricsTrack &empty();

    [[nodiscard]] bool isEmpty() const { return lines.isEmpty(); }
    [[nodiscard]] bool hasTranslation() const { return !translations.isEmpty(); }
    [[nodiscard]] bool hasWordTiming() const;

    friend bool operator==(const LyricsTrack &a, const LyricsTrack &b)
    {
        return a.isSynced == b.isSynced && a.lines == b.lines && a.translations == b.translations &&
               canonicallyEqual(a.source, b.source);
    }
};

Q_DECLARE_METATYPE(LyricsTrack)
