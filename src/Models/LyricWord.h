#pragma once

#include "Models/CanonicalText.h"

#include <QMetaType>
#include <QString>

#include <optional>

// One timed word or syllable of a lyric line. Times are seconds from the start
// of the track (absolute, not relative to the line).
struct LyricWord {
    Q_GADGET
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(double time MEMBER time CONSTANT)

public:
    QString text;
    double time = 0;
    std::optional<double> duration;

    friend bool operator==(const LyricWord &a, const LyricWord &b)
    {
        return a.time == b.time && a.duration == b.duration && canonicallyEqual(a.text, b.text);
    }
};

Q_DECLARE_METATYPE(LyricWord)
