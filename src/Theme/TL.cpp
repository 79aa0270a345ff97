#include "Theme/TL.h"

namespace TL {

namespace {
QColor rgb(double r, double g, double b)
{
    return QColor::fromRgbF(float(r), float(g), float(b), 1.0f);
}
} // namespace

QColor withOpacity(const QColor &color, double opacity)
{
    QColor out = color;
    out.setAlphaF(float(color.alphaF() * opacity));
    return out;
}

QGradientStops evenStops(std::initializer_list<QColor> colors)
{
    QGradientStops stops;
    const qsizetype n = qsizetype(colors.size());
    qsizetype i = 0;
    for (const QColor &c : colors) {
        stops.append({n > 1 ? double(i) / double(n - 1) : 0.0, c});
        ++i;
    }
    return stops;
}

#define CORVANE_TOKEN(name, expr)                                                                                      \
    const QColor &name()                                                                                               \
    {                                                                                                                  \
        static const QColor value = expr;                                                                              \
        return value;                                                                                                  \
    }

CORVANE_TOKEN(lagoon, rgb(0, 0.73, 1))
CORVANE_TOKEN(palm, rgb(0.48, 0.88, 0.22))
CORVANE_TOKEN(sunset, rgb(1, 0.42, 0.29))
CORVANE_TOKEN(tropical, rgb(1, 0.31, 0.49))
CORVANE_TOKEN(golden, rgb(1, 0.82, 0.40))
CORVANE_TOKEN(accent, lagoon())
CORVANE_TOKEN(accentSoft, withOpacity(lagoon(), 0.14))
CORVANE_TOKEN(bg, rgb(0.985, 0.978, 0.972))
CORVANE_TOKEN(bgMesh, rgb(0.968, 0.962, 0.955))
CORVANE_TOKEN(card, QColor(Qt::white))
CORVANE_TOKEN(sidebar, rgb(0.05, 0.06, 0.09))
CORVANE_TOKEN(sidebarDeep, rgb(0.02, 0.03, 0.05))
CORVANE_TOKEN(sidebarElevated, withOpacity(Qt::white, 0.09))
CORVANE_TOKEN(textPrimary, rgb(0.08, 0.09, 0.12))
CORVANE_TOKEN(textSecondary, rgb(0.42, 0.44, 0.50))
CORVANE_TOKEN(textOnDark, withOpacity(Qt::white, 0.9))
CORVANE_TOKEN(textOnDarkMuted, withOpacity(Qt::white, 0.58))
CORVANE_TOKEN(freeGreen, rgb(0.35, 0.82, 0.45))
CORVANE_TOKEN(freeGreenBg, rgb(0.90, 0.98, 0.92))
CORVANE_TOKEN(freeGreenBorder, rgb(0.45, 0.88, 0.62))
CORVANE_TOKEN(dangerBg, rgb(1, 0.94, 0.94))
CORVANE_TOKEN(dangerText, rgb(0.78, 0.22, 0.28))
CORVANE_TOKEN(pillGray, rgb(0.945, 0.942, 0.938))
CORVANE_TOKEN(divider, withOpacity(Qt::black, 0.06))
CORVANE_TOKEN(dividerOnDark, withOpacity(Qt::white, 0.09))

#undef CORVANE_TOKEN

const LinearGradient &accentGradient()
{
    static const LinearGradient value{evenStops({lagoon(), sunset(), tropical()})};
    return value;
}

const LinearGradient &spectrumGradient()
{
    static const LinearGradient value{evenStops({lagoon(), withOpacity(palm(), 0.9), sunset(), tropical()})};
    return value;
}

} // namespace TL
