#pragma once

#include "Models/WeatherAtmosphereKind.h"

#include <QDateTime>
#include <QSizeF>

class QPainter;

// The weather backdrop drawn with vector shapes: a gradient sky and the layer of
// one mood (a pulsing sun with turning rays, drifting cloud puffs and wind
// streaks, falling rain with ripples, falling snow over a drift). Sizes are in
// points, y grows downwards; `t` is the phase in seconds. This is the picture
// wherever the GPU scene cannot run, so it must never come out blank.
namespace WeatherAtmosphereScene {

// Most elements per layer: compact draws fewer and finer ones for the small island card.
struct Counts {
    int rays;
    double rayWidth;
    int puffs;
    int streaks;
    bool stalk;
    int drops;
    int flakes;
};
[[nodiscard]] Counts counts(bool compact);

// The phase of a frame: seconds since 2001-01-01 00:00 UTC, or 0 for a still
// picture, so every still frame is the same and running canvases agree.
[[nodiscard]] double phase(const QDateTime &at, bool still);

// One frame: the background, then the layer of `kind`; the same pixels as
// paintStill followed by paintMoving.
void paint(QPainter &painter, QSizeF size, WeatherAtmosphereKind kind, bool compact, double t);
// What no phase moves: the background and, for rain, the cloud. A drawn
// backdrop paints it once per size and kind and copies it under every frame.
void paintStill(QPainter &painter, QSizeF size, WeatherAtmosphereKind kind);
// The rest of the frame at phase `t`, over the still picture.
void paintMoving(QPainter &painter, QSizeF size, WeatherAtmosphereKind kind, bool compact, double t);

void drawBackground(QPainter &painter, QSizeF size, WeatherAtmosphereKind kind);
void drawRainCloud(QPainter &painter, QSizeF size);
void drawSun(QPainter &painter, QSizeF size, bool compact, double t);
void drawWind(QPainter &painter, QSizeF size, bool compact, double t);
// The falling drops and the ripples (the cloud is drawRainCloud's).
void drawRain(QPainter &painter, QSizeF size, bool compact, double t);
void drawSnow(QPainter &painter, QSizeF size, bool compact, double t);

} // namespace WeatherAtmosphereScene
