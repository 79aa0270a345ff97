#pragma once

#include "Models/WeatherAtmosphereKind.h"

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The weather moods in QML: the moods and qualities as `WeatherAtmosphere.rain`
// and `WeatherAtmosphere.island`, their texts and accents, and the rule that
// picks a mood from a condition text and the wind
// (`WeatherAtmosphere.resolved(condition, windKmh)`).
class WeatherAtmosphereSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(WeatherAtmosphere)
    QML_SINGLETON
    Q_PROPERTY(int sun READ sun CONSTANT)
    Q_PROPERTY(int wind READ wind CONSTANT)
    Q_PROPERTY(int rain READ rain CONSTANT)
    Q_PROPERTY(int snow READ snow CONSTANT)
    Q_PROPERTY(int preview READ preview CONSTANT)
    Q_PROPERTY(int island READ island CONSTANT)
    Q_PROPERTY(QVariantList allCases READ allCases CONSTANT)
public:
    using QObject::QObject;

    // The model's enumerations as numbers (Qt 6.4 finds only the first
    // enumeration of a singleton, and qmllint none).
    [[nodiscard]] static int sun() { return int(WeatherAtmosphereKind::sun); }
    [[nodiscard]] static int wind() { return int(WeatherAtmosphereKind::wind); }
    [[nodiscard]] static int rain() { return int(WeatherAtmosphereKind::rain); }
    [[nodiscard]] static int snow() { return int(WeatherAtmosphereKind::snow); }
    [[nodiscard]] static int preview() { return int(WeatherAtmosphereQuality::preview); }
    [[nodiscard]] static int island() { return int(WeatherAtmosphereQuality::island); }

    [[nodiscard]] QVariantList allCases() const;
    // QML hands the enumerations over as numbers; one out of range reads as the first case.
    Q_INVOKABLE QString title(int kind) const { return WeatherAtmosphere::title(kindOf(kind)); }
    Q_INVOKABLE QString subtitle(int kind) const { return WeatherAtmosphere::subtitle(kindOf(kind)); }
    Q_INVOKABLE QString symbolName(int kind) const { return WeatherAtmosphere::symbolName(kindOf(kind)); }
    Q_INVOKABLE int sampleTemp(int kind) const { return WeatherAtmosphere::sampleTemp(kindOf(kind)); }
    Q_INVOKABLE QColor accent(int kind) const;
    Q_INVOKABLE int fps(int quality) const { return WeatherAtmosphere::fps(qualityOf(quality)); }
    Q_INVOKABLE double shaderValue(int quality) const { return WeatherAtmosphere::shaderValue(qualityOf(quality)); }
    Q_INVOKABLE int resolved(const QString &condition, int windKmh) const
    {
        return int(WeatherAtmosphere::resolved(condition, windKmh));
    }

private:
    static WeatherAtmosphereKind kindOf(int value);
    static WeatherAtmosphereQuality qualityOf(int value);
};
