#pragma once

#include "Models/CanonicalText.h"

#include <QMetaType>
#include <QString>

// One row of the few sung lines around the current one, ready for display.
struct NearbyLyricRow {
    Q_GADGET
    Q_PROPERTY(qint64 offset MEMBER offset CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(QString translation MEMBER translation CONSTANT)
    Q_PROPERTY(bool isCurrent READ isCurrent CONSTANT)
    Q_PROPERTY(QString id READ id CONSTANT)

public:
    qint64 offset = 0; // among sung lines: 0 current, -1 the one before, +1 the one after
    QString text;
    QString translation;

    [[nodiscard]] bool isCurrent() const { return offset == 0; }
    [[nodiscard]] QString id() const
    {
        return QString::number(offset) + QLatin1Char('|') + text + QLatin1Char('|') + translation;
    }

    friend bool operator==(const NearbyLyricRow &a, const NearbyLyricRow &b)
    {
        return a.offset == b.offset && canonicallyEqual(a.text, b.text) &&
               canonicallyEqual(a.translation, b.translation);
    }
};

Q_DECLARE_METATYPE(NearbyLyricRow)
