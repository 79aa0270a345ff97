#pragma once

#include "Models/LyricWord.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// One timed lyric line, optionally with the timings of its words.
struct LyricLine {
    Q_GADGET
    Q_PROPERTY(double time MEMBER time CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(bool hasWordTiming READ hasWordTiming CONSTANT)
    Q_PROPERTY(QString id READ id CONSTANT)

public:
    double time = 0;
    QString text;
    QList<LyricWord> words;
    std::optional<double> duration;

    [[nodiscard]] bool hasWordTiming() const { return !words.isEmpty(); }
    // The line's identity in lists: the shortest decimal form of the time (always
    // with a fractional digit), "-", the text. "12.0-Hello".
    [[nodiscard]] QString id() const;

    friend bool operator==(const LyricLine &a, const LyricLine &b)
    {
        return a.time == b.time && a.duration == b.duration && a.words == b.words && canonicallyEqual(a.text, b.text);
    }
};

Q_DECLARE_METATYPE(LyricLine)
