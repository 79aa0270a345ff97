/*
 * Paints visualizer frames and their glow with QPainter, sizing and fading each shape from the
 * band levels, beat pulse and energy it is given. paint saves the painter's state, picks one shape
 * function by style and restores the state. Those functions scale their geometry to the given size
 * and fill paths in a faded tint. Compact bars go through a per-thread sprite cache instead,
 * unless the painter is rotated or sheared. The glow takes its own route: both public glow calls
 * end in one gradient fill and differ only in whether the tint is faded first.
 */
#include "Services/MusicVisuals/MusicVisualizerPainter.h"

#include <QHashFunctions>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace MusicVisualizerPainter {

namespace {

// The opacity multiplies the tint's own alpha instead of replacing it: a tint at alpha 0.5 drawn
// at 0.4 ends at 0.2. The clamp keeps the product in the range setAlphaF accepts.
QColor faded(const QColor &tint, double opacity)
{
    QColor c = tint;
    c.setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * tint.alphaF()));
    return c;
}

void fillRounded(QPainter &p, const QRectF &rect, double radius, const QColor &color)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    p.fillPath(path, color);
}

// One rounded bar, antialiased, in the tint at full opacity, drawn once and then
// blitted at each frame's opacity: filling an antialiased rounded path costs the
// raster engine many times the blit, and the small strips draw 28 or 56 a frame.
// Positions and heights are kept to a quarter of a device pixel, so a bar lands
// where its path would, within that.
class BarSprites {
public:
    void fill(QPainter &p, const QRectF &rect, const QColor &tint, double opacity)
    {
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
        const QTransform &t = p.worldTransform();
        // The world transform gives logical device coordinates and the ratio turns them into
        // physical pixels, so the quarter steps below are quarters of a real pixel.
        const QPointF origin = t.map(rect.topLeft()) * dpr;
        // Reading only m11 and m22 is enough because the caller sends no transform beyond a scale;
        // a rotation would need the other terms.
        const QSizeF extent = QSizeF(rect.width() * t.m11(), rect.height() * t.m22()) * dpr;
        const auto quarter = [](double v) { return int(std::lround(v * 4)); };
        // A fraction of 0.9 rounds to 4 quarters, which the mask wraps to 0; the draw position
        // below then has to carry the whole pixel.
        const int fx = quarter(origin.x() - std::floor(origin.x())) & 3;
        const int fy = quarter(origin.y() - std::floor(origin.y())) & 3;
        // The opacity is left out of the key, so a pulsing bar of steady height reuses one sprite.
        const Key key{quarter(extent.width()), quarter(extent.height()), fx, fy, tint.rgba()};
        auto it = m_sprites.find(key);
        if (it == m_sprites.end()) {
            // Sizes that keep changing would grow the map without end, so a full cache is emptied
            // at once and refilled as bars are drawn.
            if (m_sprites.size() >= kMaxSprites)
                m_sprites.clear();
            it = m_sprites.emplace(key, sprite(key, tint)).first;
        }
        p.save();
        // The origin is already mapped, so keeping the transform would apply it twice. The restore
        // below brings back both the transform and the opacity.
        p.resetTransform();
        p.setOpacity(p.opacity() * std::clamp(opacity, 0.0, 1.0));
        // The added half pixel matters only when the fraction became 0: 10.9 goes to 11 and 10.1
        // stays at 10. An origin of 10.8 has fx 3, stays at 10, and the sprite's own 0.75 offset
        // supplies the rest. drawImage takes logical units, hence the division by the ratio.
        p.drawImage(QPointF(std::floor(origin.x() + (fx == 0 ? 0.5 : 0)) / dpr,
                            std::floor(origin.y() + (fy == 0 ? 0.5 : 0)) / dpr),
                    withRatio(it->second, dpr));
        p.restore();
    }

private:
    struct Key {
        int width, height, fx, fy; // quarters of a device pixel
        QRgb tint;
        bool operator==(const Key &) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key &k) const { return qHashMulti(0, k.width, k.height, k.fx, k.fy, k.tint); }
    };
    static constexpr std::size_t kMaxSprites = 2048;

    // Draws the bar at its fractional offset inside the image, so the antialiased edges are baked
    // in. The image is rounded up to hold that offset: fx 3 with a width of 6 quarters ends at
    // 2.25 and takes 3 pixels.
    static QImage sprite(const Key &k, const QColor &tint)
    {
        const QRectF shape(k.fx / 4.0, k.fy / 4.0, k.width / 4.0, k.height / 4.0);
        QImage image(int(std::ceil(shape.right())), int(std::ceil(shape.bottom())),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter sp(&image);
        sp.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const double radius = shape.width() / 2;
        path.addRoundedRect(shape, radius, radius);
        sp.fillPath(path, tint);
        return image;
    }
    // The ratio is not part of the key, so a sprite cached at one ratio may be drawn at another.
    // It is retagged first, or drawImage would scale it.
    static const QImage &withRatio(QImage &image, qreal dpr)
    {
        if (image.devicePixelRatio() != dpr)
            image.setDevicePixelRatio(dpr);
        return image;
    }

    std::unordered_map<Key, QImage, KeyHash> m_sprites;
};

void bars(QPainter &p, QSizeF size, const QColor &tint, const MusicVisualizerBands &b, bool compact, bool mirrored)
{
    // Only the compact bars: few heights, so few sprites. Each thread keeps its
    // own, as full-size frames paint on the thread pool.
    thread_local BarSprites sprites;
    const auto fill = [&](const QRectF &rect, double opacity) {
        if (compact && p.worldTransform().type() <= QTransform::TxScale)
            sprites.fill(p, rect, tint, opacity);
        else
            fillRounded(p, rect, rect.width() / 2, faded(tint, opacity));
    };
    const auto n = b.levels.size();
    if (n == 0)
        return;
    const double w = size.width();
    const double h = size.height();
    const double step = w / double(n);
    // The floor keeps narrow bars visible: 28 compact bars across 56 points have a step of 2, and
    // half of that is raised to 1.4. The x offset below centres the bar in its step.
    const double bw = std::max((compact ? 0.5 : 0.58) * step, 1.4);
    const double m = compact ? 0.42 : 0.55;
    const double centre = 0.55 * h;
    for (qsizetype i = 0; i < n; ++i) {
        const double level = b.levels[i];
        const double x = double(i) * step + (step - bw) / 2;
        // A silent band still shows a stub 2 units high.
        const double bh = std::max(m * h * level, 2.0);
        if (!mirrored) {
            fill(QRectF(x, h - bh, bw, bh), 0.28 + 0.45 * level + 0.15 * b.beatPulse);
            continue;
        }
        // The upper bar grows from a line at 0.55 of the height, and a shorter, fainter copy hangs
        // below it like a reflection. At level 1 a compact pair spans 0.13 to 0.907 of the height.
        const double c = 0.22 + 0.35 * level + 0.2 * b.beatPulse;
        fill(QRectF(x, centre - bh, bw, bh), c);
        fill(QRectF(x, centre, bw, 0.85 * bh), 0.55 * c);
    }
}

void wave(QPainter &p, QSizeF size, const QColor &tint, const MusicVisualizerBands &b, bool compact)
{
    const auto n = b.levels.size();
    // A line needs two points, and a single level would divide by n - 1 = 0 below.
    if (n < 2)
        return;
    const double w = size.width();
    const double h = size.height();
    const double y0 = (compact ? 0.75 : 0.7) * h;
    const double amplitude = (compact ? 0.35 : 0.48) * h;
    QPainterPath line;
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF point(double(i) * w / double(n - 1), y0 - b.levels[i] * amplitude);
        if (i == 0)
            line.moveTo(point);
        else
            line.lineTo(point);
    }
    // The area runs up the left edge to the baseline, along the line and down the right edge. The
    // line stays a separate path so that the stroke outlines only the curve and not these sides.
    QPainterPath fill;
    fill.moveTo(0, h);
    fill.lineTo(0, y0);
    fill.connectPath(line);
    fill.lineTo(w, h);
    fill.closeSubpath();
    p.fillPath(fill, faded(tint, 0.22 + 0.25 * b.energy));
    p.strokePath(line, QPen(faded(tint, 0.55 + 0.35 * b.beatPulse), compact ? 1.2 : 1.8));
}

void radial(QPainter &p, QSizeF size, const QColor &tint, const MusicVisualizerBands &b, bool compact)
{
    const double w = size.width();
    const double h = size.height();
    const QPointF centre(w / 2, (compact ? 0.55 : 0.48) * h);
    const double d = std::min(w, h);
    const double r0 = (compact ? 0.12 : 0.16) * d;
    const double outer = (compact ? 0.42 : 0.48) * d;
    // The core breathes with the beat, from 0.7 of the inner radius at no pulse to 1.1 at a pulse
    // of 1.
    const double core = r0 * (0.7 + 0.4 * b.beatPulse);
    QPainterPath corePath;
    corePath.addEllipse(centre, core, core);
    p.fillPath(corePath, faded(tint, 0.2 + 0.35 * b.beatPulse));

    const auto n = b.levels.size();
    constexpr double pi = std::numbers::pi;
    const auto at = [&](double radius, double angle) {
        return QPointF(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
    };
    // With no levels the loop is skipped, so only the core is drawn and nothing is divided by
    // zero.
    for (qsizetype i = 0; i < n; ++i) {
        const double level = b.levels[i];
        // Subtracting a quarter turn puts band 0 at the top. The 0.02 radians taken from the end
        // angle leave a gap between rays: with 4 bands the first runs from -90 to about -1.15
        // degrees.
        const double alpha = 2 * pi * double(i) / double(n) - pi / 2;
        const double beta = 2 * pi * double(i + 1) / double(n) - pi / 2 - 0.02;
        const double r = r0 + (outer - r0) * level;
        QPainterPath ray;
        ray.moveTo(at(r0, alpha));
        ray.lineTo(at(r, alpha));
        // Qt's arcs run counter-clockwise in degrees on a y-down canvas; the
        // negated angles turn clockwise on screen, as the angles increase.
        const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
        ray.arcTo(box, -alpha * 180 / pi, -(beta - alpha) * 180 / pi);
        ray.lineTo(at(r0, beta));
        ray.closeSubpath();
        p.fillPath(ray, faded(tint, 0.18 + 0.5 * level));
    }
}

void particles(QPainter &p, QSizeF size, const QColor &tint, const MusicVisualizerBands &b, bool compact)
{
    const auto n = b.levels.size();
    if (n == 0)
        return;
    const double w = size.width();
    const double h = size.height();
    const int count = compact ? 18 : 36;
    const QColor color = faded(tint, 0.25 + 0.55 * b.energy);
    for (int j = 0; j < count; ++j) {
        // Bands are reused when there are fewer than dots: with 28 bands, dot 28 reads band 0
        // again.
        const double level = b.levels[j % n];
        // The scatter is computed from the dot's index and the tempo, not drawn at random, so dots
        // keep their columns from frame to frame while the tempo holds. phi stays within 0 to 1
        // and sets how far a dot rises from 0.85 of the height.
        const double phi = 0.5 + 0.5 * std::cos(78.233 * j + 0.1 * b.bpm);
        const double sigma = std::sin(12.9898 * j + b.bpm);
        const double radius = 2 * level + 2.2 * b.beatPulse + (compact ? 1.6 : 2.4);
        const QPointF centre((0.5 + 0.5 * sigma) * w,
                             (0.85 - 0.55 * phi * (0.4 * level + 0.35 * b.beatPulse + 0.55 * b.energy)) * h);
        QPainterPath dot;
        dot.addEllipse(centre, radius, radius);
        p.fillPath(dot, color);
    }
}

void aurora(QPainter &p, QSizeF size, const QColor &tint, const MusicVisualizerBands &b, bool compact)
{
    // Positions are fractions of the width and height; the radius is a fraction of the shorter
    // side.
    struct Blob {
        double x, y, radius;
    };
    static constexpr std::array<Blob, 3> compactBlobs{{{0.3, 0.7, 0.55}, {0.7, 0.65, 0.45}, {0.5, 0.85, 0.4}}};
    static constexpr std::array<Blob, 4> fullBlobs{
        {{0.22, 0.75, 0.7}, {0.55, 0.55, 0.85}, {0.82, 0.7, 0.65}, {0.4, 0.9, 0.5}}};
    const double w = size.width();
    const double h = size.height();
    const double d = std::min(w, h);
    // The parameter is generic because the two tables are arrays of different sizes.
    const auto draw = [&](const auto &blobs) {
        for (std::size_t i = 0; i < blobs.size(); ++i) {
            // The first blob follows the bass and the second the mids; those after them, including
            // the fourth of the full set, share the treble.
            const double v = i == 0 ? b.bass : i == 1 ? b.mid : b.treble;
            const double r = (0.55 + 0.55 * v + 0.25 * b.beatPulse) * blobs[i].radius * d;
            QPainterPath blob;
            // The ellipse is flattened and sits low on its anchor: for r = 100 it reaches 55 above
            // and 80 below.
            blob.addEllipse(QRectF(blobs[i].x * w - r, blobs[i].y * h - 0.55 * r, 2 * r, 1.35 * r));
            p.fillPath(blob, faded(tint, 0.12 + 0.28 * b.energy + 0.2 * v));
        }
    };
    if (compact)
        draw(compactBlobs);
    else
        draw(fullBlobs);
}

} // namespace

// An empty size returns before the painter is touched. Otherwise the save and restore pair keeps
// the render hint and pen set here from leaking to the caller.
void paint(QPainter &painter, QSizeF size, IslandVisualizerStyle style, const QColor &tint,
           const MusicVisualizerBands &bands, bool compact)
{
    if (size.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    switch (style) {
    case IslandVisualizerStyle::spectrum:
        bars(painter, size, tint, bands, compact, false);
        break;
    case IslandVisualizerStyle::mirror:
        bars(painter, size, tint, bands, compact, true);
        break;
    case IslandVisualizerStyle::wave:
        wave(painter, size, tint, bands, compact);
        break;
    case IslandVisualizerStyle::radial:
        radial(painter, size, tint, bands, compact);
        break;
    case IslandVisualizerStyle::particles:
        particles(painter, size, tint, bands, compact);
        break;
    case IslandVisualizerStyle::aurora:
        aurora(painter, size, tint, bands, compact);
        break;
    }
    painter.restore();
}

namespace {
void fillGlow(QPainter &painter, QSizeF size, IslandVisualizerStyle style, const QColor &inner)
{
    if (size.isEmpty())
        return;
    const QPointF centre = style == IslandVisualizerStyle::radial ? QPointF(size.width() / 2, size.height() / 2)
                                                                  : QPointF(size.width() / 2, size.height());
    // Start radius 6, end radius 300: the stops are placed on one 300-point gradient.
    constexpr double start = 6;
    constexpr double end = 300;
    QRadialGradient gradient(centre, end);
    gradient.setColorAt(0, inner);
    // The colour is flat out to 6 / 300 = 0.02 of the radius and fades from there. The last stop
    // keeps the same colour at alpha 0, so past 300 points nothing shows.
    gradient.setColorAt(start / end, inner);
    QColor clear = inner;
    clear.setAlpha(0);
    gradient.setColorAt(1, clear);
    painter.fillRect(QRectF(QPointF(0, 0), size), gradient);
}
} // namespace

// Silence still gives 0.14; bass and pulse both at 1 give 0.58.
double glowOpacity(const MusicVisualizerBands &bands)
{
    return std::clamp(0.14 + 0.26 * bands.bass + 0.18 * bands.beatPulse, 0.0, 1.0);
}

void paintGlow(QPainter &painter, QSizeF size, IslandVisualizerStyle style, const QColor &tint,
               const MusicVisualizerBands &bands)
{
    fillGlow(painter, size, style, faded(tint, glowOpacity(bands)));
}

void paintGlowAtFullStrength(QPainter &painter, QSizeF size, IslandVisualizerStyle style, const QColor &tint)
{
    fillGlow(painter, size, style, tint);
}

} // namespace MusicVisualizerPainter
