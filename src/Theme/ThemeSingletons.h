#pragma once

#include "Theme/IslandTheme.h"
#include "Theme/TL.h"
#include "Theme/TLControls.h"

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The design tokens as QML singletons (`TL.lagoon`, `IslandTheme.cardFill`,
// `IslandTheme.expandDuration(settings.expandSpeedKind)`), read from the C++
// tokens so there is one source of every value.
class TLSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TL)
    QML_SINGLETON
#define CORVANE_TL_COLOR(name)                                                                                         \
    Q_PROPERTY(QColor name READ name CONSTANT)                                                                         \
public:                                                                                                                \
    [[nodiscard]] QColor name() const                                                                                  \
    {                                                                                                                  \
        return TL::name();                                                                                             \
    }                                                                                                                  \
                                                                                                                       \
private:
    CORVANE_TL_COLOR(lagoon)
    CORVANE_TL_COLOR(palm)
    CORVANE_TL_COLOR(sunset)
    CORVANE_TL_COLOR(tropical)
    CORVANE_TL_COLOR(golden)
    CORVANE_TL_COLOR(accent)
    CORVANE_TL_COLOR(accentSoft)
    CORVANE_TL_COLOR(bg)
    CORVANE_TL_COLOR(bgMesh)
    CORVANE_TL_COLOR(card)
    CORVANE_TL_COLOR(sidebar)
    CORVANE_TL_COLOR(sidebarDeep)
    CORVANE_TL_COLOR(sidebarElevated)
    CORVANE_TL_COLOR(textPrimary)
    CORVANE_TL_COLOR(textSecondary)
    CORVANE_TL_COLOR(textOnDark)
    CORVANE_TL_COLOR(textOnDarkMuted)
    CORVANE_TL_COLOR(freeGreen)
    CORVANE_TL_COLOR(freeGreenBg)
    CORVANE_TL_COLOR(freeGreenBorder)
    CORVANE_TL_COLOR(dangerBg)
    CORVANE_TL_COLOR(dangerText)
    CORVANE_TL_COLOR(pillGray)
    CORVANE_TL_COLOR(divider)
    CORVANE_TL_COLOR(dividerOnDark)
#undef CORVANE_TL_COLOR
    Q_PROPERTY(double cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(double pillRadius READ pillRadius CONSTANT)
    Q_PROPERTY(double sidebarWidth READ sidebarWidth CONSTANT)
    Q_PROPERTY(double windowMinWidth READ windowMinWidth CONSTANT)
    Q_PROPERTY(double windowMinHeight READ windowMinHeight CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] double cardRadius() const
    {
        return TL::cardRadius;
    }
    [[nodiscard]] double pillRadius() const
    {
        return TL::pillRadius;
    }
    [[nodiscard]] double sidebarWidth() const
    {
        return TL::sidebarWidth;
    }
    [[nodiscard]] double windowMinWidth() const
    {
        return TL::windowMinWidth;
    }
    [[nodiscard]] double windowMinHeight() const
    {
        return TL::windowMinHeight;
    }

    Q_PROPERTY(QVariantList accentColors READ accentColors CONSTANT)
    Q_PROPERTY(QVariantList spectrumColors READ spectrumColors CONSTANT)
    [[nodiscard]] static QVariantList colorsOf(const TL::LinearGradient &g)
    {
        QVariantList out;
        for (const auto &stop : g.stops)
            out.append(QVariant::fromValue(stop.second));
        return out;
    }
    [[nodiscard]] QVariantList accentColors() const
    {
        return colorsOf(TL::accentGradient());
    }
    [[nodiscard]] QVariantList spectrumColors() const
    {
        return colorsOf(TL::spectrumGradient());
    }

    // Whether the scene graph runs shader effects (Glow, DropShadow, OpacityMask,
    // LinearGradient, FastBlur). Qt Quick's software renderer runs none: an item
    // whose layer has such an effect is not drawn at all there, and the blur
    // effects open an OpenGL context of their own to build their shaders. Views
    // turn those layers off where this is false and draw a plain fallback.
    Q_PROPERTY(bool shaderEffects READ shaderEffects CONSTANT)
    [[nodiscard]] bool shaderEffects() const
    {
        // The environment's choice is applied only when the first window starts
        // its scene graph, so it is read here as well.
        const QByteArray backend = qgetenv("QT_QUICK_BACKEND");
        return QQuickWindow::graphicsApi() != QSGRendererInterface::Software &&
               QQuickWindow::sceneGraphBackend() != QLatin1String("software") && backend != "software" &&
               backend != "softwarecontext";
    }

    // `color` at `opacity` times its own alpha.
    Q_INVOKABLE QColor fade(const QColor &color, double opacity) const
    {
        return TL::withOpacity(color, opacity);
    }
    Q_INVOKABLE QVariantMap toolbarChipColors(bool isActive, bool hovering, const QColor &accent) const
    {
        const TLControls::ChipColors c = TLControls::toolbarChipColors(isActive, hovering, accent);
        return {{QStringLiteral("text"), QVariant::fromValue(c.text)},
                {QStringLiteral("fill"), QVariant::fromValue(c.fill)},
                {QStringLiteral("border"), QVariant::fromValue(c.border)}};
    }
    Q_INVOKABLE QVariantMap appIconMark(double size, bool showGlow) const
    {
        const TLControls::AppIconMarkMetrics m = TLControls::appIconMark(size, showGlow);
        return {{QStringLiteral("sourceSide"), m.sourceSide},
                {QStringLiteral("cornerRadius"), m.cornerRadius},
                {QStringLiteral("shadowOpacity"), m.shadowOpacity},
                {QStringLiteral("shadowRadius"), m.shadowRadius},
                {QStringLiteral("shadowOffsetY"), m.shadowOffsetY}};
    }
    // Evaluated on every call, so a header re-reads the font option when it rebuilds.
    Q_INVOKABLE QFont sectionTitleFont(bool useSystemFont) const
    {
        return TLControls::sectionTitleFont(useSystemFont);
    }
    // Scrolls every scrolling view around `item` just enough to show it whole,
    // with a small margin: a control the keyboard reaches is never out of sight.
    Q_INVOKABLE void bringIntoView(QQuickItem *item) const;
};

class IslandThemeSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(IslandTheme)
    QML_SINGLETON
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor cardFill READ cardFill CONSTANT)
    Q_PROPERTY(QColor controlFill READ controlFill CONSTANT)
    Q_PROPERTY(QColor controlFillHover READ controlFillHover CONSTANT)
    Q_PROPERTY(QColor controlFillPressed READ controlFillPressed CONSTANT)
    Q_PROPERTY(QColor selectedFill READ selectedFill CONSTANT)
    Q_PROPERTY(QFont moduleTitle READ moduleTitle CONSTANT)
    Q_PROPERTY(QColor tooltipFill READ tooltipFill CONSTANT)
    Q_PROPERTY(QColor tooltipBorder READ tooltipBorder CONSTANT)
    Q_PROPERTY(QColor tooltipText READ tooltipText CONSTANT)

public:
    using QObject::QObject;
    [[nodiscard]] QColor textSecondary() const { return IslandTheme::textSecondary(); }
    [[nodiscard]] QColor cardFill() const { return IslandTheme::cardFill(); }
    [[nodiscard]] QColor controlFill() const { return IslandTheme::controlFill(); }
    [[nodiscard]] QColor controlFillHover() const { return IslandTheme::controlFillHover(); }
    [[nodiscard]] QColor controlFillPressed() const { return IslandTheme::controlFillPressed(); }
    [[nodiscard]] QColor selectedFill() const { return IslandTheme::selectedFill(); }
    [[nodiscard]] QFont moduleTitle() const { return IslandTheme::moduleTitle(); }
    [[nodiscard]] QColor tooltipFill() const { return IslandTheme::tooltipFill(); }
    [[nodiscard]] QColor tooltipBorder() const { return IslandTheme::tooltipBorder(); }
    [[nodiscard]] QColor tooltipText() const { return IslandTheme::tooltipText(); }
    // Read afresh on every call: views ask when they build an animation.
    Q_INVOKABLE bool reduceMotion() const { return ReduceMotion::isEnabled(); }

    Q_INVOKABLE double expandDuration(IslandExpand::Speed speed) const { return IslandTheme::expandDuration(speed); }
    Q_INVOKABLE double collapseDuration(IslandExpand::Speed speed) const
    {
        return IslandTheme::collapseDuration(speed);
    }
    Q_INVOKABLE QColor controlButtonFill(bool active, bool pressed, bool hovering) const
    {
        return IslandTheme::controlButtonFill(active, pressed, hovering);
    }
    // Durations in milliseconds of the named animations, for QML Behaviors.
    Q_INVOKABLE int fadeQuickMs() const { return int(IslandTheme::fadeQuick.response * 1000); }
    Q_INVOKABLE int microSpringMs() const { return int(IslandTheme::microSpring.response * 1000); }
    Q_INVOKABLE int contentBloomMs(IslandExpand::Speed speed) const
    {
        return int(IslandTheme::contentBloom(speed).response * 1000);
    }
};

#include "Theme/CorvaneMotion.h"
#include "Theme/TulnEffects.h"

#include <QDateTime>
#include <QVariantMap>

// `CorvaneMotion` in QML: the main window's springs (as stiffness/damping for
// SpringAnimation-like use and as a response in ms), the stagger rule and the
// aurora's geometry for the current wall clock.
class CorvaneMotionSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(CorvaneMotion)
    QML_SINGLETON
    Q_PROPERTY(double ambientCycle READ ambientCycle CONSTANT)
    Q_PROPERTY(int revealMs READ revealMs CONSTANT)
    Q_PROPERTY(int hoverMs READ hoverMs CONSTANT)
    Q_PROPERTY(int pressMs READ pressMs CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] double ambientCycle() const { return CorvaneMotion::ambientCycle; }
    [[nodiscard]] int revealMs() const { return int(CorvaneMotion::revealSpring.response * 1000); }
    [[nodiscard]] int hoverMs() const { return int(CorvaneMotion::hoverSpring.response * 1000); }
    [[nodiscard]] int pressMs() const { return int(CorvaneMotion::pressSpring.response * 1000); }
    Q_INVOKABLE double staggerDelay(int index, double baseDelay) const
    {
        return CorvaneMotion::staggerDelay(index, baseDelay);
    }
    // Geometry of the aurora now (unit coordinates, y down).
    Q_INVOKABLE QVariantMap auroraNow() const
    {
        static const QDateTime reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        const AuroraFrame f = AuroraFrame::at(double(reference.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0);
        return {{QStringLiteral("startX"), f.gradientStart.x()},
                {QStringLiteral("endX"), f.gradientEnd.x()},
                {QStringLiteral("goldenOpacity"), f.goldenGlowOpacity},
                {QStringLiteral("topGlowX"), f.topGlowX}};
    }
};

// `TulnEffects` in QML: what a named preset draws right now. Reduce motion is read
// on every call, so a view that asks when its value changes follows the setting.
class TulnEffectsSingleton : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(TulnEffects)
    QML_SINGLETON
    Q_PROPERTY(double shineBandWidth READ shineBandWidth CONSTANT)
    Q_PROPERTY(double shinePeakOpacity READ shinePeakOpacity CONSTANT)
    Q_PROPERTY(double shineSlantDegrees READ shineSlantDegrees CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] double shineBandWidth() const { return TulnEffects::shineBandWidth; }
    [[nodiscard]] double shinePeakOpacity() const { return TulnEffects::shinePeakOpacity; }
    [[nodiscard]] double shineSlantDegrees() const { return TulnEffects::shineSlantDegrees; }

    // {kind: "shine" or "none", durationMs} for a change of a watched value.
    Q_INVOKABLE QVariantMap changeEffect(const QString &presetName, bool valueChanged) const;
    // {kind: "blur" or "opacity", durationMs, blurRadius} for showing or hiding a view.
    Q_INVOKABLE QVariantMap transition(const QString &presetName) const;
};
