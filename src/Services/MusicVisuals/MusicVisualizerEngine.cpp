#include "Services/MusicVisuals/MusicVisualizerEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace MusicVisualizerEngine {

namespace {
double capped(double v)
{
    return std::min(v, 1.0);
}
} // namespace

double bpm(const QString &trackKey, double duration)
{
    std::uint64_t h = 5381;
    for (const char byte : trackKey.toUtf8())
        h = h * 33 + std::uint8_t(byte); // wraps modulo 2^64 by design
    double tempo = 92.0 + double(h % 47);
    if (duration > 0) { // NaN fails this test too
        const double t = std::clamp((210.0 - duration) / 18.0, -6.0, 8.0);
        tempo = std::max(tempo + t, 88.0);
    }
    return std::min(tempo, 140.0);
}

MusicVisualizerBands bands(double elapsed, double duration, bool isPlaying, const QString &trackKey, int count)
{
    MusicVisualizerBands out;
    out.bpm = bpm(trackKey, duration);
    const int n = count >= 2 ? count : 1;
    out.levels.reserve(n);

    if (!isPlaying) {
        out.levels.fill(restingLevel, n);
        out.bass = 0.08;
        out.mid = 0.06;
        out.treble = 0.05;
        out.energy = 0.05;
        out.beatPulse = 0;
        return out;
    }

    const double position = std::isnan(elapsed) ? 0.0 : std::max(elapsed, 0.0);
    const double b = position / (60.0 / out.bpm);
    const double p = b - std::floor(b);
    const double k = std::exp(-14.0 * p);
    const double s = 0.85 * std::exp(-18.0 * std::abs(p - 0.5));
    const double q = std::fmod(p, 0.25);
    const double h = 0.55 * std::exp(-40.0 * std::min(q, 0.25 - q));
    constexpr double pi = std::numbers::pi;

    out.bass = capped(0.22 + 0.78 * k + 0.15 * s);
    out.mid = capped(0.18 + 0.25 * k + 0.7 * s + 0.12 * std::sin(pi * b));
    out.treble = capped(0.12 + 0.85 * h + 0.1 * std::sin(4 * b + 0.7));
    out.energy = capped(0.2 + 0.55 * k + 0.25 * s + 0.15 * h);
    out.beatPulse = capped(0.85 * k + 0.35 * s);

    const auto g = [](double u, double c, double w) {
        const double z = (u - c) / w;
        return std::exp(-z * z);
    };
    for (int i = 0; i < n; ++i) {
        const double u = count < 2 ? 0.5 : double(i) / double(count - 1);
        const double low = g(u, 0.28, 0.28);
        const double middle = g(u, 0.52, 0.22);
        const double z = 4 * (u - 0.78);
        const double high = std::exp(-z * z) + 0.45 * g(u, 0.12, 0.18);
        const double arch = std::sin(pi * u);
        const double shape = 0.95 * low * out.bass + 0.85 * middle * out.mid + 0.7 * high * out.treble;
        const double wobble = 0.55 + 0.25 * std::sin(0.55 * i + 2 * b) + 0.12 * std::sin(1.3 * i + 4 * b) +
                              0.08 * std::sin(10 * u + 8 * b);
        const double level = out.beatPulse * (0.18 + 0.22 * arch) + (0.35 + 0.65 * arch) * shape * wobble;
        out.levels.append(std::isnan(level) ? restingLevel : std::clamp(level, restingLevel, 1.0));
    }
    return out;
}

double legacyLevel(int index, int count, double time)
{
    const MusicVisualizerBands demo = bands(time, 200, true, QStringLiteral("legacy"), count);
    if (index < 0 || index >= demo.levels.size())
        return restingLevel;
    return demo.levels.at(index);
}

} // namespace MusicVisualizerEngine
