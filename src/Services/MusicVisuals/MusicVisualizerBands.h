#pragma once

#include <QList>

// One instant of the simulated visualizer: a level per band, left to right
// (each 0.06 to 1), five summary strengths (0 to 1) and the track's tempo.
struct MusicVisualizerBands {
    QList<double> levels;
    double bass = 0;
    double mid = 0;
    double treble = 0;
    double beatPulse = 0;
    double energy = 0;
    double bpm = 0;

    friend bool operator==(const MusicVisualizerBands &, const MusicVisualizerBands &) = default;
};
