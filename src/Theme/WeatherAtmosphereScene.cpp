/*
 * Draws the weather scenes from a size, a kind, a compact flag and a time in seconds. paintStill
 * lays down the sky and, for rain, the cloud; paintMoving then puts the animated parts on top.
 * Each animated position is worked out afresh from the time with sines and remainders, so no frame
 * depends on the one before and the same time gives the same picture.
 */
#include "Theme/WeatherAtmosphereScene.h"

#include "Theme/SystemColors.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <numbers>

namespace WeatherAtmosphereScene {

namespace {

QColor rgb(double r, double g, double b, double alpha = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(alpha));
}

QPen strokePen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setMiterLimit(10);
    return pen;
}

void stroke(QPainter &painter, const QPainterPath &path, const QColor &color, double width)
{
    painter.strokePath(path, strokePen(color, width));
}

void fillEllipse(QPainter &painter, const QRectF &rect, const QColor &color)
{
    QPainterPath path;
    path.addEllipse(rect);
    painter.fillPath(path, color);
}

// A falling drop: a short leaning stroke.
constexpr QPointF dropLean(-1.2, 9);
constexpr double dropWidth = 1.3;
QColor dropColor()
{
    return rgb(0.55, 0.75, 1.00, 0.45);
}

// Drops are copied from pictures of one stroke, one per quarter-point offset.
constexpr int dropSubpixels = 4;
// Where the stroke starts inside its picture, which holds the round caps.
constexpr QPoint dropSpriteOrigin(3, 2);

// Both parts must be from 0 to 3. Parts (1, 2) give picture 2 * 4 + 1 = 9 of the 16.
const QImage &dropSprite(int xPart, int yPart)
{
    // Made once, at the first call; C++ makes other threads wait while a local static is set up.
    static const std::array<QImage, dropSubpixels * dropSubpixels> sprites = [] {
        std::array<QImage, dropSubpixels * dropSubpixels> made;
        for (int yp = 0; yp < dropSubpixels; ++yp)
            for (int xp = 0; xp < dropSubpixels; ++xp) {
                // Big enough for every offset: the lowest stroke ends at 2 + 0.75 + 9 = 11.75,
                // which with 0.65 of round cap is 12.4 of 14, and the leftmost reaches 3 - 1.2 -
                // 0.65 = 1.15.
                QImage sprite(6, 14, QImage::Format_ARGB32_Premultiplied);
                sprite.fill(Qt::transparent);
                QPainter painter(&sprite);
                painter.setRenderHint(QPainter::Antialiasing, true);
                const QPointF from = QPointF(dropSpriteOrigin) + QPointF(double(xp) / dropSubpixels, double(yp) / dropSubpixels);
                QPainterPath drop(from);
                drop.lineTo(from + dropLean);
                stroke(painter, drop, dropColor(), dropWidth);
                painter.end();
                made[std::size_t(yp * dropSubpixels + xp)] = sprite;
            }
        return made;
    }();
    return sprites[std::size_t(yPart * dropSubpixels + xPart)];
}

} // namespace

Counts counts(bool compact)
{
    // The values follow the field order of Counts. Compact lowers each number and leaves the stalk
    // out.
    if (compact)
        return {8, 1.5, 3, 6, false, 28, 24};
    return {12, 2.2, 5, 10, true, 48, 40};
}

// Seconds since the start of 2001 in UTC, with milliseconds as the fraction: noon on that first
// day is 43200. A still scene stays at 0 whatever the time, so its picture does not change.
double phase(const QDateTime &at, bool still)
{
    if (still)
        return 0;
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return double(reference.msecsTo(at)) / 1000.0;
}

void paint(QPainter &painter, QSizeF size, WeatherAtmosphereKind kind, bool compact, double t)
{
    // The still part must come first: its sky is opaque and would cover the moving parts.
    paintStill(painter, size, kind);
    paintMoving(painter, size, kind, compact, t);
}

void paintStill(QPainter &painter, QSizeF size, WeatherAtmosphereKind kind)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    drawBackground(painter, size, kind);
    if (kind == WeatherAtmosphereKind::rain)
        drawRainCloud(painter, size);
    painter.restore();
}

void paintMoving(QPainter &painter, QSizeF size, WeatherAtmosphereKind kind, bool compact, double t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    switch (kind) {
    case WeatherAtmosphereKind::sun:
        drawSun(painter, size, compact, t);
        break;
    case WeatherAtmosphereKind::wind:
        drawWind(painter, size, compact, t);
        break;
    case WeatherAtmosphereKind::rain:
        drawRain(painter, size, compact, t);
        break;
    case WeatherAtmosphereKind::snow:
        drawSnow(painter, size, compact, t);
        break;
    }
    painter.restore();
}

void drawBackground(QPainter &painter, QSizeF size, WeatherAtmosphereKind kind)
{
    struct Stops {
        QColor top;
        QColor bottom;
    };
    // Indexed by ordinal(kind), so the rows must stay in that order. The colours are opaque, which
    // WeatherAtmosphereDrawn counts on when it copies the picture.
    static const Stops stops[] = {
        {rgb(0.12, 0.18, 0.32), rgb(0.08, 0.10, 0.18)},
        {rgb(0.10, 0.16, 0.22), rgb(0.06, 0.09, 0.14)},
        {rgb(0.08, 0.12, 0.22), rgb(0.04, 0.06, 0.12)},
        {rgb(0.12, 0.14, 0.22), rgb(0.06, 0.07, 0.12)},
    };
    const Stops &s = stops[WeatherAtmosphere::ordinal(kind)];
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, s.top);
    gradient.setColorAt(1, s.bottom);
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}

void drawSun(QPainter &painter, QSizeF size, bool compact, double t)
{
    const double w = size.width();
    const double h = size.height();
    const double m = std::min(w, h);
    const Counts n = counts(compact);
    const QPointF c(0.72 * w, 0.28 * h);
    // Swings between 0.70 and 1.00, so with m = 100 the glow's radius goes from 38.5 to 55 and
    // back in about 4.5 seconds.
    const double pulse = 0.85 + 0.15 * std::sin(1.4 * t);
    const double glowRadius = 0.55 * m * pulse;

    // The gradient runs from a 2-point inner circle out to the glow's edge.
    QRadialGradient glow(c, glowRadius, c, 2);
    glow.setColorAt(0, rgb(1.00, 0.75, 0.35, 0.45));
    glow.setColorAt(0.5, rgb(1.00, 0.55, 0.20, 0.12));
    glow.setColorAt(1, Qt::transparent);
    QPainterPath disc;
    disc.addEllipse(c, glowRadius, glowRadius);
    painter.fillPath(disc, glow);

    const QColor rayColor = rgb(1.00, 0.82, 0.40, 0.35);
    for (int i = 0; i < n.rays; ++i) {
        const double a = 2 * std::numbers::pi * i / n.rays + 0.35 * t;
        const double inner = 0.08 * m;
        // The sine takes the index itself, so neighbouring rays breathe out of step.
        const double outer = (0.42 + 0.04 * std::sin(i + 2 * t)) * m;
        const QPointF dir(std::cos(a), std::sin(a));
        QPainterPath ray(c + inner * dir);
        ray.lineTo(c + outer * dir);
        stroke(painter, ray, rayColor, n.rayWidth);
    }

    // Drawn last: with m = 100 the rays start at 8 and the core reaches 11, so it hides their
    // inner ends.
    const double core = 0.11 * m;
    fillEllipse(painter, QRectF(c.x() - core, c.y() - core, 2 * core, 2 * core), rgb(1.00, 0.88, 0.45));
}

void drawWind(QPainter &painter, QSizeF size, bool compact, double t)
{
    const double w = size.width();
    const double h = size.height();
    const Counts n = counts(compact);

    // Later puffs are faster, at 18 + 7 * i points a second. With w = 320, puff 2 at t = 10 is at
    // x = (180 + 320) mod 400 - 40 = 60.
    for (int i = 0; i < n.puffs; ++i) {
        // Each puff drifts right and re-enters at -40 after leaving at w + 40.
        const double x = std::fmod(90.0 * i + (7.0 * i + 18) * t, w + 80) - 40;
        const double y = (0.18 + 0.14 * i) * h;
        const double pw = (0.22 + 0.06 * (i % 3)) * w;
        const double ph = 0.38 * pw;
        QPainterPath puff;
        // The two ellipses overlap: the default odd-even rule would leave a hole there, and two
        // separate fills would make it whiter.
        puff.setFillRule(Qt::WindingFill);
        puff.addEllipse(QRectF(x, y, pw, ph));
        puff.addEllipse(QRectF(x + 0.25 * pw, y - 0.35 * ph, 0.55 * pw, 0.9 * ph));
        painter.fillPath(puff, rgb(1, 1, 1, 0.10 + 0.02 * i));
    }

    const QColor streakColor = rgb(0.55, 0.85, 0.90, 0.28);
    for (int j = 0; j < n.streaks; ++j) {
        // Each streak has its own speed, so they drift out of step. s1 moves the start and tilts
        // the end by up to 4 points, while s2 changes the length between 0.15 and 0.55 of the
        // width.
        const double phi = 0.7 * j + (1.2 + 0.15 * j) * t;
        const double y = (0.35 + 0.055 * j) * h;
        const double s1 = std::sin(phi);
        const double s2 = std::sin(0.7 * phi);
        const double x0 = (0.05 + 0.08 * s1) * w;
        const double length = (0.35 + 0.20 * s2) * w;
        QPainterPath streak(QPointF(x0, y));
        streak.quadTo(QPointF(x0 + 0.5 * length, y - 6), QPointF(x0 + length, y + 4 * s1));
        stroke(painter, streak, streakColor, 1.2);
    }

    if (!n.stalk)
        return;
    const double sway = 10 * std::sin(2.4 * t);
    const double baseX = 0.18 * w;
    const double baseY = 0.92 * h;
    QPainterPath stalk(QPointF(baseX, baseY));
    // The foot stays put, the middle takes 0.4 of the sway and the tip all of it, so the stalk
    // bends instead of tilting.
    stalk.quadTo(QPointF(baseX + 0.4 * sway, baseY - 0.18 * h), QPointF(baseX + sway, baseY - 0.35 * h));
    stroke(painter, stalk, rgb(1, 1, 1, 0.22), 2.5);
    fillEllipse(painter, QRectF(baseX + sway - 16, baseY - 0.42 * h, 32, 24), rgb(0.35, 0.55, 0.42, 0.55));
}

void drawRainCloud(QPainter &painter, QSizeF size)
{
    const double w = size.width();
    const double h = size.height();
    const QRectF cloud(0.12 * w, 0.08 * h, 0.70 * w, 0.22 * h);
    fillEllipse(painter, cloud, rgb(1, 1, 1, 0.14));
    fillEllipse(painter, cloud.adjusted(0.15 * cloud.width(), -8, -0.15 * cloud.width(), 8), rgb(1, 1, 1, 0.10));
}

void drawRain(QPainter &painter, QSizeF size, bool compact, double t)
{
    const double w = size.width();
    const double h = size.height();
    const Counts n = counts(compact);

    // Where each drop starts; it falls 9 and leans 1.2 to the left.
    const auto dropAt = [&](int i) {
        const double x = (0.08 + 0.84 * (i % 12) / 12.0) * w;
        const double v = 90 + 25 * (i % 5);
        // The remainder wraps y from h + 10 back to -10, where a 9-point drop is still out of
        // sight. With h = 100 and t = 1, drop 13 is at y = (40 + 165 + 169) mod 120 - 10 = 4.
        const double y = std::fmod(40.0 * (i / 12) + v * t + 13.0 * i, h + 20) - 10;
        return QPointF(x, y);
    };
    const QTransform &transform = painter.transform();
    if (transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx()) &&
        transform.dy() == std::round(transform.dy())) {
        // Unscaled, each drop is a small picture of one stroke copied into place,
        // at its position rounded to the nearest quarter point: the stroke's
        // pixels for far less than filling a path as tall as the scene. Where
        // two drops cross they blend twice, a shade brighter for a frame.
        for (int i = 0; i < n.drops; ++i) {
            const QPointF at = dropAt(i);
            const double cellX = std::round(at.x() * dropSubpixels);
            const double cellY = std::round(at.y() * dropSubpixels);
            // Floor, not truncation, keeps the part between 0 and 3 above the top edge too: y =
            // -3.6 rounds to cell -14, giving whole point -4 and part 2.
            const int x = int(std::floor(cellX / dropSubpixels));
            const int y = int(std::floor(cellY / dropSubpixels));
            painter.drawImage(QPoint(x, y) - dropSpriteOrigin,
                              dropSprite(int(cellX) - x * dropSubpixels, int(cellY) - y * dropSubpixels));
        }
    } else {
        QPainterPath drops;
        for (int i = 0; i < n.drops; ++i) {
            const QPointF at = dropAt(i);
            drops.moveTo(at);
            drops.lineTo(at + dropLean);
        }
        // Drops never overlap much, so one stroke of all of them looks as one per drop.
        stroke(painter, drops, dropColor(), dropWidth);
    }

    static constexpr double baseWidths[] = {0.18, 0.30, 0.42};
    static constexpr double centres[] = {0.15, 0.40, 0.65};
    const QColor cyan = SystemColors::cyan();
    for (int k = 0; k < 3; ++k) {
        // q runs from 0 to 1 and drives width, opacity and height together; adding k puts the
        // three ripples out of step.
        const double q = (std::sin(2.2 * t + k) + 1) / 2;
        const double width = (0.7 + 0.3 * q) * baseWidths[k] * w;
        QColor ripple = cyan;
        ripple.setAlphaF(float(0.12 + 0.10 * q));
        fillEllipse(painter, QRectF(centres[k] * w - width / 2, 0.88 * h, width, 5 + 3 * q), ripple);
    }
}

void drawSnow(QPainter &painter, QSizeF size, bool compact, double t)
{
    const double w = size.width();
    const double h = size.height();
    const Counts n = counts(compact);

    QPainterPath drift(QPointF(0, h));
    drift.lineTo(0, 0.78 * h);
    // Only the control point moves, between 0.70 and 0.74 of the height, so the snow's edge heaves
    // while its ends stay fixed.
    drift.quadTo(QPointF(0.5 * w, (0.72 + 0.02 * std::sin(0.6 * t)) * h), QPointF(w, 0.82 * h));
    drift.lineTo(w, h);
    drift.closeSubpath();
    painter.fillPath(drift, rgb(1, 1, 1, 0.18));

    for (int i = 0; i < n.flakes; ++i) {
        const double sway = 18 * std::sin(0.4 * i + 0.9 * t);
        const double x = ((i % 10) / 10.0) * w + sway;
        const double v = 22 + 8 * (i % 7);
        // Flakes wrap 12 points outside the scene, more than the largest diameter of 6.6, so the
        // jump is out of sight. With h = 100 and t = 2, flake 12 is at y = (204 + 124) mod 124 -
        // 12 = 68.
        const double y = std::fmod(17.0 * i + v * t, h + 24) - 12;
        const double d = 2 * (1.2 + 0.7 * (i % 4));
        fillEllipse(painter, QRectF(x, y, d, d), rgb(1, 1, 1, 0.55 + 0.12 * (i % 3)));
    }
}

} // namespace WeatherAtmosphereScene
